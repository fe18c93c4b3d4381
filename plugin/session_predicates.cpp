/*
 * Tests one open session against a wanted certificate or profile. Both tests first require a
 * loaded certificate, and both keep references to the caller's values, which must outlive them.
 */
#include "plugin/session_predicates.h"

namespace {

bool HasLoadedCertificate(const sessionValue& session) {
  // The context is checked first; without one, the certificate is not asked for.
  return session.hasContext() && session.activeCertificate() != nullptr;
}

}  // namespace

std::string CryptoSystemName(uint32_t cryptoType) { return cryptoType == 0 ? "GOST" : "RSA"; }

bool matchesCertificate::operator()(const std::shared_ptr<sessionValue>& session) const {
  return HasLoadedCertificate(*session) && session->activeCertificate()->thumbprint() == m_certificate;
}

bool matchesProfileName::operator()(const std::shared_ptr<sessionValue>& session) const {
  return HasLoadedCertificate(*session) && session->profile() == m_profile &&
         CryptoSystemName(session->cryptoType()) == m_cryptoSystem;
}
