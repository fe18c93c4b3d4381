// Reading signatures: who signed a CMS message, and whether each signer's
// signature holds over the content. No trust chain is built: a signer's
// certificate is the one the message carries.
#pragma once

#include <memory>
#include <vector>

#include "platform/pki/openssl/certificate_record.h"
#include "platform/pki/openssl/error_codes.h"
#include "platform/pki/openssl/openssl_bytes.h"

struct SignerCheck {
  vcert_result status;  // 0, kPkiSignatureInvalid or kPkiSignerCertificateMissing
  // The signer's certificate; issuer and serial number alone when the
  // message lacks it.
  CertificateDescription signer;
};

// VerifySignature checks every signer of `signature` over `content`. A
// signature that carries its content is checked over that content when
// `content` is empty. Throws PkiError(kPkiMalformedData) for a signature
// that is not CMS SignedData with signers.
std::vector<SignerCheck> VerifySignature(ByteRange content, ByteRange signature);

// The signers of `message`, described as VerifySignature describes them.
std::vector<CertificateDescription> MessageSigners(ByteRange message);
