// SignerRecord: one signer of a CMS signature, as the provider named it.
#pragma once

#include "provider/provider_text.h"

class SignerRecord {
 public:
  // Null texts read as empty.
  SignerRecord(const unsigned char* issuer, const unsigned char* serialNumber, const unsigned char* subject);
  SignerRecord(const unsigned char* issuer, const unsigned char* serialNumber);

  ProviderText issuer() const { return m_issuer; }
  ProviderText serialNumber() const { return m_serialNumber; }
  // subject throws ArdelException "Subject is unknown" when it is empty, as
  // it is for every signer listed from a message.
  ProviderText subject() const;

 private:
  ProviderText m_issuer;
  ProviderText m_serialNumber;
  ProviderText m_subject;
};
