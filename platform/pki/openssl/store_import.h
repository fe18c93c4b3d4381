// What VCERT_ImportMem takes in: objects for the crypto system's store, and
// a new certificate for the profile's key.
#pragma once

#include <cstdint>

#include "platform/pki/openssl/key_profile.h"
#include "platform/pki/openssl/openssl_bytes.h"

// The import types the caller names.
constexpr uint32_t kImportCertificate = 2;
constexpr uint32_t kImportCrl = 4;
constexpr uint32_t kImportProfileCertificate = 8;
constexpr uint32_t kImportUpdate = 16;

// StoreObject files a certificate, a revocation list or an update in the
// store folder under the SHA-256 of its bytes. Certificates and lists must
// parse; throws PkiError(kPkiMalformedData, kPkiUnsupportedType,
// kPkiStorageFailure).
void StoreObject(uint32_t type, ByteRange data);

// SetProfileCertificate makes the certificate in `data` the profile's.
void SetProfileCertificate(KeyProfile& profile, ByteRange data);
