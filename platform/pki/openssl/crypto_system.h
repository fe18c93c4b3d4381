// What sets the two libraries apart. Each library compiles exactly one
// crypto_system_*.cpp, which answers for its crypto system.
#pragma once

#include <string>

#include "platform/pki/openssl/openssl_handles.h"

namespace crypto_system {

// The system's name, also its folder under <machine root>/pki.
const char* Name();

// The key-provider identifier written into key requests.
const char* ProviderId();

// Prepare makes OpenSSL ready for the system's algorithms; it is cheap
// after the first call. Throws PkiError(kPkiCryptoUnavailable).
void Prepare();

// Accepts tells whether `key` is a key of this system.
bool Accepts(const EVP_PKEY& key);

// The digest a signature with `key` uses (a key the system accepts).
const EVP_MD* SigningDigest(const EVP_PKEY& key);

// The algorithm text of a certificate's key, for keys of any system.
std::string KeyAlgorithmText(const EVP_PKEY& key);

// A new key pair of the system's default kind.
PkeyHandle GenerateKeyPair();

}  // namespace crypto_system
