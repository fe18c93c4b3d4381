/*
 * Checks an imported object and files it under a name derived from its content, or hands a new
 * certificate to a profile. The check comes before the write, so rejected data leaves no file.
 * Importing the same bytes again as the same type leads to the same file name.
 */
#include "platform/pki/openssl/store_import.h"

#include <cstdio>
#include <string>

#include "platform/pki/openssl/file_bytes.h"
#include "platform/pki/openssl/object_parsing.h"
#include "platform/pki/openssl/pki_error.h"
#include "platform/pki/openssl/pki_folders.h"

namespace {

std::string Sha256Hex(ByteRange data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  RequireSuccess(EVP_Digest(data.data, data.size, digest, &length, EVP_sha256(), nullptr));
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Two digits and the NUL: byte 0x0a becomes "0a", and the 32 digest bytes make 64 characters.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// The file extension of each type, once its bytes are known to be one.
const char* CheckedExtension(uint32_t type, ByteRange data) {
  switch (type) {
    case kImportCertificate:
      // The parsed certificate is dropped; the call matters for the exception it throws on
      // malformed data.
      ParseCertificate(data);
      return ".cer";
    case kImportCrl:
      ParseCrl(data);
      return ".crl";
    case kImportUpdate:
      if (data.size == 0) throw PkiError(kPkiMalformedData);
      return ".update";
    default:
      // kImportProfileCertificate ends here too, since it names no store object.
      throw PkiError(kPkiUnsupportedType);
  }
}

}  // namespace

void StoreObject(uint32_t type, ByteRange data) {
  const char* extension = CheckedExtension(type, data);
  WriteFileReplacing(StoreFolder() / (Sha256Hex(data) + extension), std::vector<uint8_t>(data.data, data.data + data.size));
}

void SetProfileCertificate(KeyProfile& profile, ByteRange data) { profile.replaceCertificate(ParseCertificate(data)); }
