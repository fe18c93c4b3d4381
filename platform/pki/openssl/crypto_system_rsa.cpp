// The RSA system: RSA keys signing with SHA-256.
#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/key_type_name.h"
#include "platform/pki/openssl/pki_error.h"

namespace crypto_system {

namespace {

constexpr size_t kGeneratedKeyBits = 2048;

}  // namespace

const char* Name() { return "RSA"; }

const char* ProviderId() { return "OpenSSL RSA"; }

// RSA and SHA-256 are built into OpenSSL, so there is no engine to load.
void Prepare() {}

// The test goes by the key type's name; RSA-PSS keys are a type of their own and are not accepted.
bool Accepts(const EVP_PKEY& key) { return EVP_PKEY_is_a(&key, "RSA") == 1; }

// The key is ignored, since RSA keys of any size sign with the same digest.
const EVP_MD* SigningDigest(const EVP_PKEY&) { return EVP_sha256(); }

std::string KeyAlgorithmText(const EVP_PKEY& key) { return Accepts(key) ? "RSA" : KeyTypeName(key); }

PkeyHandle GenerateKeyPair() { return PkeyHandle(Require(EVP_RSA_gen(kGeneratedKeyBits))); }

}  // namespace crypto_system
