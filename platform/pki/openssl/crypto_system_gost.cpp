// The GOST system: GOST R 34.10-2012 keys of 256 and 512 bits, signing with
// the Streebog digest of the key's size.
#include <openssl/objects.h>

#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/gost_engine.h"
#include "platform/pki/openssl/key_type_name.h"
#include "platform/pki/openssl/pki_error.h"

namespace crypto_system {

namespace {

bool IsGost512(const EVP_PKEY& key) { return EVP_PKEY_get_base_id(&key) == NID_id_GostR3410_2012_512; }
bool IsGost256(const EVP_PKEY& key) { return EVP_PKEY_get_base_id(&key) == NID_id_GostR3410_2012_256; }

}  // namespace

const char* Name() { return "GOST"; }

const char* ProviderId() { return "OpenSSL GOST"; }

void Prepare() { LoadGostEngine(); }

bool Accepts(const EVP_PKEY& key) { return IsGost256(key) || IsGost512(key); }

const EVP_MD* SigningDigest(const EVP_PKEY& key) {
  // Every key that is not 512-bit falls to the 256-bit digest, so callers must pass only keys that
  // Accepts approves.
  const int digest = IsGost512(key) ? NID_id_GostR3411_2012_512 : NID_id_GostR3411_2012_256;
  // The lookup gives null while the GOST algorithms are not registered with OpenSSL, and this
  // reports it as kPkiCryptoUnavailable.
  return Require(EVP_get_digestbynid(digest), kPkiCryptoUnavailable);
}

std::string KeyAlgorithmText(const EVP_PKEY& key) {
  if (IsGost256(key)) return "GOST R 34.10-2012 (256 bit)";
  if (IsGost512(key)) return "GOST R 34.10-2012 (512 bit)";
  return KeyTypeName(key);
}

PkeyHandle GenerateKeyPair() {
  // New keys are 256-bit, although 512-bit ones are accepted too. OpenSSL has no GOST of its own,
  // so Prepare must have run first.
  PkeyContextHandle context(Require(EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_256, nullptr)));
  RequireSuccess(EVP_PKEY_keygen_init(context.get()));
  // The parameter set belongs to the key generation operation, so it is set after the init call
  // and before the key is made.
  RequireSuccess(EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A"));
  // Starting from null makes OpenSSL allocate the key, which the returned handle then owns.
  EVP_PKEY* generated = nullptr;
  RequireSuccess(EVP_PKEY_keygen(context.get(), &generated));
  return PkeyHandle(generated);
}

}  // namespace crypto_system
