/*
 * Generates a key pair, stores the private key under a random name and answers an XML request with
 * that name and the public key. The key file is written before the XML is put together, so the
 * name in an answer refers to a key already stored.
 */
#include "platform/pki/openssl/xml_key_request.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/file_bytes.h"
#include "platform/pki/openssl/openssl_bytes.h"
#include "platform/pki/openssl/pki_error.h"
#include "platform/pki/openssl/pki_folders.h"

namespace {

constexpr size_t kKeyNameBytes = 8;

// Eight random bytes give 16 hex digits, so a name is "key-" and 16 digits, 20 characters that are
// valid in both a path and XML text.
std::string NewKeyName() {
  unsigned char random[kKeyNameBytes];
  RequireSuccess(RAND_bytes(random, sizeof random));
  std::string name = "key-";
  for (unsigned char byte : random) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    name += pair;
  }
  return name;
}

std::vector<uint8_t> PrivateKeyPem(EVP_PKEY& key) {
  BioHandle pem = WritingBio();
  RequireSuccess(PEM_write_bio_PrivateKey(pem.get(), &key, nullptr, nullptr, 0, nullptr, nullptr));
  return TakeBioBytes(*pem);
}

std::string PublicKeyBase64(EVP_PKEY& key) {
  BioHandle der = WritingBio();
  RequireSuccess(i2d_PUBKEY_bio(der.get(), &key));
  const std::vector<uint8_t> bytes = TakeBioBytes(*der);
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a NUL,
  // hence the extra 1. For 91 bytes that is 4 * 31 + 1 = 125.
  std::string base64(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  // The length returned leaves out the NUL, so this cuts it off: 125 becomes 124.
  base64.resize(static_cast<size_t>(length));
  return base64;
}

}  // namespace

std::vector<uint8_t> NewXmlKeyRequest() {
  PkeyHandle key = crypto_system::GenerateKeyPair();
  const std::string keyName = NewKeyName();
  WriteFileReplacing(PendingFolder() / keyName / kKeyFile, PrivateKeyPem(*key), true);
  // Every text here is ASCII, which Windows-1251 shares.
  const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<pkiUser><CSPId>") +
                          crypto_system::ProviderId() + "</CSPId><KeyName>" + keyName + "</KeyName><PublicKey>" +
                          PublicKeyBase64(*key) + "</PublicKey></pkiUser>\n";
  return std::vector<uint8_t>(xml.begin(), xml.end());
}
