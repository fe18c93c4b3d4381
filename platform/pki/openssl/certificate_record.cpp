/*
 * Copies what a certificate says into owned strings and bytes, then lays a plain C record over
 * them. DescribeCertificate does the copying, so its answer does not depend on the X509
 * afterwards. CertificateRecord takes that description over and fills the record with pointers
 * into it, which makes the description's strings and vectors fixed from then on.
 */
#include "platform/pki/openssl/certificate_record.h"

#include "platform/pki/openssl/certificate_texts.h"
#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/openssl_bytes.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

// Only the pointer type changes and nothing is copied, so the result dies with the string or with
// its next modification.
const unsigned char* RecordText(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.c_str());
}

}  // namespace

CertificateDescription DescribeCertificate(X509& certificate) {
  CertificateDescription description;
  description.issuer = NameText(*X509_get_issuer_name(&certificate));
  description.serialNumber = SerialText(*X509_get0_serialNumber(&certificate));
  description.subject = NameText(*X509_get_subject_name(&certificate));
  const EVP_PKEY* key = Require(X509_get0_pubkey(&certificate), kPkiMalformedData);
  description.keyAlgorithm = crypto_system::KeyAlgorithmText(*key);
  description.keyDate = KeyDate(certificate);
  description.der = CertificateDer(certificate);
  return description;
}

CertificateRecord::CertificateRecord(CertificateDescription description) : m_description(std::move(description)) {
  // All pointers are collected before data() is taken below, since a growing vector may move its
  // array. A description from DescribeCertificate has no such lines, which gives count 0 and a
  // null array.
  for (const std::string& line : m_description.extendedInfo) m_extendedInfo.push_back(line.c_str());
  m_record.issuer = RecordText(m_description.issuer);
  m_record.serialNumber = RecordText(m_description.serialNumber);
  m_record.subject = RecordText(m_description.subject);
  m_record.keyAlgorithm = m_description.keyAlgorithm.c_str();
  m_record.keyDate = m_description.keyDate;
  m_record.extendedInfoCount = static_cast<uint32_t>(m_extendedInfo.size());
  m_record.extendedInfo = m_extendedInfo.empty() ? nullptr : m_extendedInfo.data();
  m_record.blockLength = static_cast<uint32_t>(m_description.der.size());
  m_record.block = m_description.der.empty() ? nullptr : m_description.der.data();
}
