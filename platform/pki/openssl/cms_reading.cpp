/*
 * Parses CMS SignedData, ties each signer to a certificate carried in the message, and reports on
 * the signers one by one. VerifySignature and MessageSigners share the parsing and the describing;
 * only the former also runs the content through the digests. A bad signature or an absent
 * certificate becomes that signer's status, while unusable input throws.
 */
#include "platform/pki/openssl/cms_reading.h"

#include <openssl/err.h>

#include "platform/pki/openssl/certificate_texts.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

CmsHandle ParseSignedData(ByteRange bytes) {
  CmsHandle cms(d2i_CMS_bio(ReadingBio(bytes).get(), nullptr));
  // The null test must come first, as the type can only be read from a parsed structure.
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) throw PkiError(kPkiMalformedData);
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  if (sk_CMS_SignerInfo_num(signers) <= 0) throw PkiError(kPkiMalformedData);
  // Each signer finds its certificate among the message's own.
  CMS_set1_signers_certs(cms.get(), nullptr, 0);
  // A signer without a matching certificate is no failure at this point, so whatever the lookup
  // queued is dropped.
  ERR_clear_error();
  return cms;
}

// The pointer is borrowed from the message and must not be freed; it is null when no certificate
// was matched to the signer.
X509* SignerCertificate(CMS_SignerInfo& signer) {
  X509* certificate = nullptr;
  CMS_SignerInfo_get0_algs(&signer, nullptr, &certificate, nullptr, nullptr);
  return certificate;
}

CertificateDescription DescribeSigner(CMS_SignerInfo& signer) {
  if (X509* certificate = SignerCertificate(signer)) return DescribeCertificate(*certificate);
  CertificateDescription description;
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  // CMS names a signer either by issuer and serial number or by a key identifier. In the second
  // case both pointers stay null and the description comes back empty.
  if (CMS_SignerInfo_get0_signer_id(&signer, &keyId, &issuer, &serial) == 1 && issuer != nullptr &&
      serial != nullptr) {
    description.issuer = NameText(*issuer);
    description.serialNumber = SerialText(*serial);
  }
  return description;
}

// Reads the content through the digests of `cms`, answering the chain
// whose digests then hold it.
BioHandle DigestContent(CMS_ContentInfo& cms, ByteRange content) {
  // Empty content means the embedded content only if the message has some. For a detached
  // signature it is taken literally, as zero bytes to digest.
  const bool embedded = !CMS_is_detached(&cms) && content.size == 0;
  BioHandle source = embedded ? nullptr : ReadingBio(content);
  BioHandle chain(Require(CMS_dataInit(&cms, source.get()), kPkiMalformedData));
  // The chain ends in the source now and frees it with itself.
  source.release();
  char buffer[16384];
  // The bytes themselves are discarded; reading is what pulls them through the digest filters.
  while (BIO_read(chain.get(), buffer, sizeof buffer) > 0) {
  }
  return chain;
}

vcert_result SignerStatus(CMS_SignerInfo& signer, BIO& digests) {
  if (SignerCertificate(signer) == nullptr) return kPkiSignerCertificateMissing;
  // With signed attributes the signature covers them, and they hold the
  // content's digest; without, it covers the digest itself.
  const bool attributesHold = CMS_signed_get_attr_count(&signer) < 0 || CMS_SignerInfo_verify(&signer) == 1;
  if (!attributesHold || CMS_SignerInfo_verify_content(&signer, &digests) != 1) return kPkiSignatureInvalid;
  return kPkiSuccess;
}

}  // namespace

std::vector<SignerCheck> VerifySignature(ByteRange content, ByteRange signature) {
  CmsHandle cms = ParseSignedData(signature);
  // The content is read once, and every signer in the loop is checked against the same digests.
  BioHandle digests = DigestContent(*cms, content);
  std::vector<SignerCheck> checks;
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
    CMS_SignerInfo& signer = *sk_CMS_SignerInfo_value(signers, i);
    checks.push_back({SignerStatus(signer, *digests), DescribeSigner(signer)});
  }
  ERR_clear_error();
  return checks;
}

std::vector<CertificateDescription> MessageSigners(ByteRange message) {
  CmsHandle cms = ParseSignedData(message);
  std::vector<CertificateDescription> descriptions;
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
    descriptions.push_back(DescribeSigner(*sk_CMS_SignerInfo_value(signers, i)));
  }
  return descriptions;
}
