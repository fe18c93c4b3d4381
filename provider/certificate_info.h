// CertificateInfo: a session's active certificate, copied out of the
// provider's record. Texts are the provider's Windows-1251, unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "provider/provider_records.h"
#include "provider/provider_text.h"

class CertificateInfo {
 public:
  // Null text addresses read as empty texts, a null byte block as no bytes.
  explicit CertificateInfo(const certificate& record);

  ProviderText issuer() const { return m_issuer; }
  ProviderText serialNumber() const { return m_serialNumber; }
  ProviderText subject() const { return m_subject; }
  std::string keyAlgorithm() const { return m_keyAlgorithm; }
  uint32_t keyDate() const { return m_keyDate; }
  std::vector<std::string> extendedInfo() const { return m_extendedInfo; }
  // The certificate's bytes, which the page sees as its thumbprint.
  const std::vector<uint8_t>& thumbprint() const { return m_thumbprint; }

 private:
  ProviderText m_issuer;
  ProviderText m_serialNumber;
  ProviderText m_subject;
  std::string m_keyAlgorithm;
  uint32_t m_keyDate;
  std::vector<std::string> m_extendedInfo;
  std::vector<uint8_t> m_thumbprint;
};
