/*
 * Loads a profile from its folder and keeps its key, certificate and extra texts together. Open
 * turns the caller's name into a folder, reads the three files and builds the object, whose
 * constructor caches the certificate's issuer and serial number as text. Those cached texts decide
 * whether a caller has named the right certificate. Replacing the certificate rewrites the file,
 * then the object in memory, then the cached texts.
 */
#include "platform/pki/openssl/key_profile.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstring>
#include <system_error>

#include "platform/pki/openssl/certificate_texts.h"
#include "platform/pki/openssl/cp1251_text.h"
#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/file_bytes.h"
#include "platform/pki/openssl/object_parsing.h"
#include "platform/pki/openssl/pki_error.h"
#include "platform/pki/openssl/pki_folders.h"

namespace {

PkeyHandle ReadKey(const std::filesystem::path& folder) {
  const std::vector<uint8_t> pem = ReadFileBytes(folder / kKeyFile, kPkiProfileDamaged);
  PkeyHandle key(PEM_read_bio_PrivateKey(ReadingBio({pem.data(), pem.size()}).get(), nullptr, nullptr, nullptr));
  // A key that cannot be parsed and one the crypto system does not accept are reported alike, as
  // is an unreadable file.
  if (!key || !crypto_system::Accepts(*key)) throw PkiError(kPkiProfileDamaged);
  return key;
}

X509Handle ReadCertificate(const std::filesystem::path& folder) {
  const std::vector<uint8_t> bytes = ReadFileBytes(folder / kCertificateFile, kPkiProfileDamaged);
  try {
    return ParseCertificate({bytes.data(), bytes.size()});
  } catch (const PkiError&) {
    // The parser's own code is about caller data, so it is replaced: here the bad bytes belong to
    // the profile.
    throw PkiError(kPkiProfileDamaged);
  }
}

// One text per line; the file may lack, and then the profile has none.
std::vector<std::string> ReadExtendedInfo(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path file = folder / kExtendedInfoFile;
  if (!std::filesystem::exists(file, error)) return {};
  const std::vector<uint8_t> bytes = ReadFileBytes(file, kPkiProfileDamaged);
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : bytes) {
    if (byte == '\n') {
      // Lines may end in LF or CRLF: "A\r\n\nB" gives "A", an empty text and "B". Empty lines in
      // the middle are kept, so later texts hold their positions.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is emptied before the next line is
      // gathered.
      line.clear();
    } else {
      line += static_cast<char>(byte);
    }
  }
  // Text after the last newline still counts as a line, while a file ending in a newline gains no
  // extra empty one.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The match is exact, byte for byte, and a null text matches nothing, not even an empty one.
bool SameText(const unsigned char* given, const std::string& expected) {
  return given != nullptr && std::strcmp(reinterpret_cast<const char*>(given), expected.c_str()) == 0;
}

}  // namespace

KeyProfile KeyProfile::Open(std::string_view name) {
  std::string utf8Name;
  try {
    utf8Name = Cp1251ToUtf8(name);
  } catch (const PkiError&) {
    // A name that does not decode gets the same code as one ProfileFolder refuses for its
    // characters.
    throw PkiError(kPkiBadProfileName);
  }
  const std::filesystem::path folder = ProfileFolder(utf8Name);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) throw PkiError(kPkiProfileNotFound);
  KeyProfile profile(folder, ReadKey(folder), ReadCertificate(folder), ReadExtendedInfo(folder));
  ERR_clear_error();
  return profile;
}

KeyProfile::KeyProfile(std::filesystem::path folder, PkeyHandle key, X509Handle certificate,
                       std::vector<std::string> extendedInfo)
    : m_folder(std::move(folder)),
      m_key(std::move(key)),
      m_certificate(std::move(certificate)),
      m_extendedInfo(std::move(extendedInfo)) {
  rememberNames();
}

// Must run after every change of m_certificate, or requireNamedBy would go on accepting the names
// of the previous certificate.
void KeyProfile::rememberNames() {
  m_issuer = NameText(*X509_get_issuer_name(m_certificate.get()));
  m_serialNumber = SerialText(*X509_get0_serialNumber(m_certificate.get()));
}

CertificateDescription KeyProfile::describe() const {
  CertificateDescription description = DescribeCertificate(*m_certificate);
  description.extendedInfo = m_extendedInfo;
  return description;
}

void KeyProfile::requireNamedBy(const cert_id* id) const {
  if (id == nullptr || !SameText(id->issuer, m_issuer) || !SameText(id->serialNumber, m_serialNumber)) {
    throw PkiError(kPkiCertificateMismatch);
  }
}

void KeyProfile::replaceCertificate(X509Handle replacement) {
  const EVP_PKEY* publicKey = X509_get0_pubkey(replacement.get());
  // EVP_PKEY_eq answers 1 for equal keys, 0 for different ones and negative values when it cannot
  // compare, so anything but 1 is refused. The public key is borrowed from `replacement` and not
  // freed here.
  if (publicKey == nullptr || EVP_PKEY_eq(publicKey, m_key.get()) != 1) throw PkiError(kPkiKeyMismatch);
  // The file is written first: if that throws, the object keeps its old certificate and names.
  WriteFileReplacing(m_folder / kCertificateFile, CertificateDer(*replacement));
  m_certificate = std::move(replacement);
  rememberNames();
}
