/*
 * Builds a PKCS#10 request in memory from the profile's certificate and key, signs it and returns
 * its DER; each failing step throws.
 */
#include "platform/pki/openssl/certificate_request.h"

#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/openssl_bytes.h"
#include "platform/pki/openssl/pki_error.h"

std::vector<uint8_t> CertificateRequestDer(const KeyProfile& profile) {
  X509RequestHandle request(Require(X509_REQ_new(), kPkiOutOfMemory));
  // PKCS#10 has one version, v1, which is encoded as 0.
  RequireSuccess(X509_REQ_set_version(request.get(), 0));
  RequireSuccess(X509_REQ_set_subject_name(request.get(), X509_get_subject_name(&profile.certificate())));
  RequireSuccess(X509_REQ_set_pubkey(request.get(), &profile.key()));
  // Signing comes last because the signature covers the version, subject and public key set above.
  RequireSuccess(X509_REQ_sign(request.get(), &profile.key(), crypto_system::SigningDigest(profile.key())));
  BioHandle der = WritingBio();
  RequireSuccess(i2d_X509_REQ_bio(der.get(), request.get()));
  return TakeBioBytes(*der);
}
