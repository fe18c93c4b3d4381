// Certificates and revocation lists from caller or file bytes, in DER or PEM.
#pragma once

#include "platform/pki/openssl/openssl_bytes.h"

// Each throws PkiError(kPkiMalformedData) for bytes that are neither.
X509Handle ParseCertificate(ByteRange bytes);
X509CrlHandle ParseCrl(ByteRange bytes);
