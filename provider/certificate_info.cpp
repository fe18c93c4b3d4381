/*
 * Copies one provider certificate record into strings and vectors the object owns, so nothing in
 * it points back at the provider's memory.
 */
#include "provider/certificate_info.h"

CertificateInfo::CertificateInfo(const certificate& record)
    : m_issuer(CopyProviderText(record.issuer)),
      m_serialNumber(CopyProviderText(record.serialNumber)),
      m_subject(CopyProviderText(record.subject)),
      m_keyAlgorithm(CopyProviderText(record.keyAlgorithm)),
      m_keyDate(record.keyDate) {
  if (record.extendedInfo != nullptr) {
    for (uint32_t i = 0; i < record.extendedInfoCount; ++i) {
      // A null entry is kept as an empty text, so positions match the record.
      m_extendedInfo.push_back(CopyProviderText(record.extendedInfo[i]));
    }
  }
  if (record.block != nullptr) m_thumbprint.assign(record.block, record.block + record.blockLength);
}
