// One key profile: the key, its certificate and the certificate's extended
// information, read from the profile's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pki/openssl/certificate_record.h"
#include "platform/pki/openssl/openssl_handles.h"
#include "provider/provider_records.h"

class KeyProfile {
 public:
  // Opens the profile `name`, Windows-1251 as the caller gave it. Throws
  // PkiError: kPkiBadProfileName, kPkiProfileNotFound, kPkiProfileDamaged.
  static KeyProfile Open(std::string_view name);

  EVP_PKEY& key() const { return *m_key; }
  X509& certificate() const { return *m_certificate; }

  // The certificate's record, as VCERT_FindCert answers it.
  CertificateDescription describe() const;

  // RequireNamedBy throws PkiError(kPkiCertificateMismatch) unless `id`
  // names this profile's certificate with the texts describe() gives.
  void requireNamedBy(const cert_id* id) const;

  // Makes `replacement` the profile's certificate, in memory and on disk.
  // Throws PkiError(kPkiKeyMismatch) when it is not for the profile's key.
  void replaceCertificate(X509Handle replacement);

 private:
  KeyProfile(std::filesystem::path folder, PkeyHandle key, X509Handle certificate,
             std::vector<std::string> extendedInfo);
  void rememberNames();

  std::filesystem::path m_folder;
  PkeyHandle m_key;
  X509Handle m_certificate;
  std::vector<std::string> m_extendedInfo;
  std::string m_issuer;
  std::string m_serialNumber;
};
