// A PKCS#10 certificate request for a profile's key.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pki/openssl/key_profile.h"

// The DER of a request with the profile certificate's subject, signed by the
// profile's key.
std::vector<uint8_t> CertificateRequestDer(const KeyProfile& profile);
