// The tests GetDefaultProfile applies to the open sessions. A session whose
// context is not open, or whose certificate was never loaded, matches
// neither: it has told nothing about its profile yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "provider/session_value.h"

// CryptoSystemName answers "GOST" for crypto type 0 and "RSA" for any other.
std::string CryptoSystemName(uint32_t cryptoType);

// True for a session whose certificate's bytes are `certificate`.
class matchesCertificate {
 public:
  explicit matchesCertificate(const std::vector<uint8_t>& certificate) : m_certificate(certificate) {}
  bool operator()(const std::shared_ptr<sessionValue>& session) const;

 private:
  const std::vector<uint8_t>& m_certificate;
};

// True for a session on the profile `profileCp1251` of `cryptoSystem`: a
// profile name says nothing across crypto systems, so both must agree.
class matchesProfileName {
 public:
  matchesProfileName(const std::string& profileCp1251, const std::string& cryptoSystem)
      : m_profile(profileCp1251), m_cryptoSystem(cryptoSystem) {}
  bool operator()(const std::shared_ptr<sessionValue>& session) const;

 private:
  const std::string& m_profile;
  const std::string& m_cryptoSystem;
};
