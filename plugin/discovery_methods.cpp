// The page methods that need no session: what is installed, which profile
// holds a certificate, and the fields of XML key requests.
#include <algorithm>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <optional>
#include <sstream>

#include "common/base64.h"
#include "common/text_conversion.h"
#include "plugin/certificate_crypto_system.h"
#include "plugin/session_predicates.h"
#include "plugin/velk_browser_plugin_api.h"
#include "provider/minimum_function.h"

namespace {

struct RequestField {
  const char* path;
  const char* key;
};

constexpr RequestField kRequestFields[] = {
    {"pkiUser.CSPId", "CSPId"},
    {"pkiUser.KeyName", "KeyName"},
    {"pkiUser.PublicKey", "PublicKey"},
};

FB::VariantMap ProfileMap(const sessionValue& session) {
  return {{"System", CryptoSystemName(session.cryptoType())}, {"Profile", Cp1251ToWide(session.profile().c_str())}};
}

// The profile map of `trial` when its profile holds `certificate`. Any
// failure of the trial (no such key, no certificate) means it does not.
std::optional<FB::VariantMap> TrialMatch(sessionValue& trial, const std::vector<uint8_t>& certificate) {
  try {
    trial.prepareReadContext();
    trial.loadActiveCertificate();
    if (trial.activeCertificate()->thumbprint() == certificate) return ProfileMap(trial);
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> VelkBrowserPluginAPI::GetCryptoSystems() {
  // Only whether each file loads; both are released when the call ends.
  std::vector<std::string> systems;
  DynamicLibrary gost;
  DynamicLibrary rsa;
  if (gost.load((m_systemDirectory + L"zpki1.dll").c_str())) systems.push_back("GOST");
  if (rsa.load((m_systemDirectory + L"rpki1.dll").c_str())) systems.push_back("RSA");
  return systems;
}

std::vector<std::wstring> VelkBrowserPluginAPI::GetProfiles(const std::string& cryptoType) {
  minimumFunction provider(cryptoType);
  std::vector<std::wstring> profiles;
  provider.queryRegistryProfiles(profiles);
  return profiles;
}

FB::variant VelkBrowserPluginAPI::CreateXmlRequest(const std::string& cryptoType) {
  minimumFunction provider(cryptoType);
  std::string request;
  provider.makeXmlRequest(request);
  return GetXmlRequest(request);
}

FB::variant VelkBrowserPluginAPI::GetXmlRequest(const std::string& xmlRequest) {
  // No flags: the blanks around an element's text are part of the field.
  std::istringstream text(xmlRequest);
  boost::property_tree::ptree tree;
  boost::property_tree::read_xml(text, tree);
  FB::VariantMap fields;
  readPkiUserFields(tree, fields);
  return fields;
}

void VelkBrowserPluginAPI::readPkiUserFields(const boost::property_tree::ptree& tree, FB::VariantMap& fields) {
  for (const RequestField& field : kRequestFields) {
    fields[field.key] = tree.get<std::string>(field.path, "");
  }
}

bool VelkBrowserPluginAPI::CheckInstalledCryptographyTypeCompliesTo(const std::string& certificateBase64) {
  std::vector<uint8_t> certificate;
  Base64Decode(certificateBase64, certificate);
  const std::string cryptoSystem = CryptoSystemOfKeyAlgorithm(CertificateKeyAlgorithm(certificate));
  try {
    // Loading the library and, for GOST, finding its CSP is the whole test.
    const cryptoSystemLibrary library(cryptoSystem);
  } catch (...) {
    return false;
  }
  return true;
}

FB::variant VelkBrowserPluginAPI::GetDefaultProfile(const std::string& certificateBase64) {
  std::vector<uint8_t> certificate;
  Base64Decode(certificateBase64, certificate);

  const SessionTable::Sessions& sessions = m_sessions.sessions();
  const auto open = std::find_if(sessions.begin(), sessions.end(), matchesCertificate(certificate));
  if (open != sessions.end()) return ProfileMap(**open);

  for (const std::string& cryptoSystem : GetCryptoSystems()) {
    for (const std::wstring& profile : GetProfiles(cryptoSystem)) {
      const std::string profileCp1251 = WideToCp1251(profile);
      // An open session on the profile would have matched above.
      if (std::any_of(sessions.begin(), sessions.end(), matchesProfileName(profileCp1251, cryptoSystem))) continue;
      sessionValue trial(cryptoSystem, profileCp1251);
      if (std::optional<FB::VariantMap> found = TrialMatch(trial, certificate)) return *found;
    }
  }
  return FB::VariantMap();
}
