// The signer of a signing or export call, named by the active certificate's
// issuer and serial number as the provider reported them.
#pragma once

#include "provider/certificate_info.h"
#include "provider/provider_records.h"

class SignerIdentification {
 public:
  explicit SignerIdentification(const CertificateInfo& certificate)
      : m_issuer(certificate.issuer()), m_serialNumber(certificate.serialNumber()) {
    m_id.issuer = m_issuer.c_str();
    m_id.serialNumber = m_serialNumber.c_str();
  }
  // The records point into this object, which therefore stays where it is.
  SignerIdentification(const SignerIdentification&) = delete;
  SignerIdentification& operator=(const SignerIdentification&) = delete;

  cert_id* id() { return &m_id; }

 private:
  ProviderText m_issuer;
  ProviderText m_serialNumber;
  cert_id m_id{};
};

// The signing parameters for the active certificate with `flags`.
class SigningParameters {
 public:
  SigningParameters(const CertificateInfo& certificate, uint32_t flags) : m_signer(certificate) {
    m_params.flags = flags;
    m_params.certificate = m_signer.id();
  }
  SigningParameters(const SigningParameters&) = delete;
  SigningParameters& operator=(const SigningParameters&) = delete;

  sign_param* get() { return &m_params; }

 private:
  SignerIdentification m_signer;
  sign_param m_params;
};
