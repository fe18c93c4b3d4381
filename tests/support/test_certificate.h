// Certificates built byte by byte, for decoders: well-formed X.509 in DER
// whose subject key has any algorithm a test names. Nobody signed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Dotted key-algorithm identifiers of the kinds a certificate may name.
inline const char kRsaKeyAlgorithm[] = "1.2.840.113549.1.1.1";
inline const char kGost2001KeyAlgorithm[] = "1.2.643.2.2.19";
inline const char kGost2012KeyAlgorithm[] = "1.2.643.7.1.1.1.1";
inline const char kEcKeyAlgorithm[] = "1.2.840.10045.2.1";

// A version 3 certificate whose SubjectPublicKeyInfo names `keyAlgorithm`
// with NULL parameters and holds `publicKey` as its key bits.
std::vector<uint8_t> CertificateWithKey(const std::string& keyAlgorithm,
                                        const std::vector<uint8_t>& publicKey = {0x30, 0x06, 0x02, 0x01, 0x0B, 0x02,
                                                                                 0x01, 0x03});

}  // namespace test_support
