// Which crypto system a certificate's key belongs to, by the identifier of
// its public-key algorithm as CryptoAPI decodes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// CertificateKeyAlgorithm answers the dotted identifier of the subject key's
// algorithm of the DER certificate `der`. Bytes CryptoAPI does not take for
// a certificate throw ArdelException "Decoding error of certificate".
std::string CertificateKeyAlgorithm(const std::vector<uint8_t>& der);

// CryptoSystemOfKeyAlgorithm answers "RSA" or "GOST" for an identifier under
// their arcs (compared as text prefixes, so "1.2.643.2.21" is GOST too); any
// other throws ArdelException "Unknown cryptographic algorithm<identifier>".
std::string CryptoSystemOfKeyAlgorithm(const std::string& identifier);
