/*
 * Builds a signer from the provider's raw texts and treats an empty subject as unknown.
 */
#include "provider/signer_record.h"

#include "common/ardel_exception.h"

SignerRecord::SignerRecord(const unsigned char* issuer, const unsigned char* serialNumber,
                           const unsigned char* subject)
    : m_issuer(CopyProviderText(issuer)),
      m_serialNumber(CopyProviderText(serialNumber)),
      m_subject(CopyProviderText(subject)) {}

// Passes a null subject, which is kept as empty text, so subject() throws for each record made
// this way.
SignerRecord::SignerRecord(const unsigned char* issuer, const unsigned char* serialNumber)
    : SignerRecord(issuer, serialNumber, nullptr) {}

ProviderText SignerRecord::subject() const {
  if (m_subject.empty()) throw ArdelException(L"Subject is unknown");
  return m_subject;
}
