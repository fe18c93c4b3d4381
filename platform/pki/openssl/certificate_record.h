// Certificates as the caller's `certificate` records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pki/openssl/openssl_handles.h"
#include "provider/provider_records.h"

// What a record tells, as Windows-1251 texts (formats: certificate_texts.h).
struct CertificateDescription {
  std::string issuer;
  std::string serialNumber;
  std::string subject;
  std::string keyAlgorithm;
  uint32_t keyDate = 0;
  std::vector<std::string> extendedInfo;
  std::vector<uint8_t> der;
};

CertificateDescription DescribeCertificate(X509& certificate);

// The memory behind one record handed to the caller. The record points into
// it, so it stays where it was made.
class CertificateRecord {
 public:
  explicit CertificateRecord(CertificateDescription description);
  CertificateRecord(const CertificateRecord&) = delete;
  CertificateRecord& operator=(const CertificateRecord&) = delete;

  certificate* record() { return &m_record; }

 private:
  CertificateDescription m_description;
  std::vector<const char*> m_extendedInfo;
  certificate m_record{};
};
