/*
 * Builds the object the page's script calls and keeps its sessions. Construction sets the library
 * folder and then publishes each page method under a text name bound to this object. InitSession
 * adds to the session table and returns text, which the page passes back as the session id; the
 * session methods resolve it through findSession, and CloseSession ends its use.
 */
#include "plugin/velk_browser_plugin_api.h"

#include <MethodWrappers.h>
#include <PropertyWrappers.h>

#include "common/system_directory.h"
#include "plugin/plugin_identity.h"
#include "plugin/readable_stream.h"
#include "plugin/velk_browser_plugin.h"
#include "provider/crypto_system_library.h"

VelkBrowserPluginAPI::VelkBrowserPluginAPI(const std::shared_ptr<VelkBrowserPlugin>& plugin,
                                           const std::shared_ptr<FB::BrowserHost>& host)
    : FB::JSAPIAuto("<JSAPI-Auto Javascript Object>"), m_plugin(plugin), m_host(host) {
  // The folder is set before any method is registered, so no page call can run ahead of it.
  m_systemDirectory = GetSystemDirectoryPath();
  SetLibraryDirectory(m_systemDirectory);

  // The page sees the members in this order.
  using API = VelkBrowserPluginAPI;
  // The string is the name scripts use, so changing it breaks pages even if the C++ method stays.
  // A public method left out here, such as findSession, cannot be called from the page.
  registerMethod("GetProfiles", FB::make_method(this, &API::GetProfiles));
  registerMethod("GetCryptoSystems", FB::make_method(this, &API::GetCryptoSystems));
  registerMethod("SignFile", FB::make_method(this, &API::SignFile));
  registerMethod("SignString", FB::make_method(this, &API::SignString));
  registerMethod("CreateXmlRequest", FB::make_method(this, &API::CreateXmlRequest));
  registerMethod("GetCertificateInfo", FB::make_method(this, &API::GetCertificateInfo));
  registerMethod("GetCertificateExtendedInfo", FB::make_method(this, &API::GetCertificateExtendedInfo));
  registerMethod("GetXmlRequest", FB::make_method(this, &API::GetXmlRequest));
  registerMethod("CreatePKCSRequest", FB::make_method(this, &API::CreatePKCSRequest));
  registerMethod("CheckInstalledCryptographyTypeCompliesTo",
                 FB::make_method(this, &API::CheckInstalledCryptographyTypeCompliesTo));
  registerMethod("SetActiveCertificate", FB::make_method(this, &API::SetActiveCertificate));
  registerMethod("ImportUpdate", FB::make_method(this, &API::ImportUpdate));
  registerMethod("ImportCertificate", FB::make_method(this, &API::ImportCertificate));
  registerMethod("GetInformationEnv", FB::make_method(this, &API::GetInformationEnv));
  // Only a getter is given, so the page can read the version but not set it.
  registerProperty("version", FB::make_property(this, &API::getVersion));
  registerMethod("SignXML", FB::make_method(this, &API::SignXML));
  registerMethod("VerifyXML", FB::make_method(this, &API::VerifyXML));
  registerMethod("InitSession", FB::make_method(this, &API::InitSession));
  registerMethod("CloseSession", FB::make_method(this, &API::CloseSession));
  registerMethod("ImportCRL", FB::make_method(this, &API::ImportCRL));
  registerMethod("SignStreamFile", FB::make_method(this, &API::SignStreamFile));
  registerMethod("GetDefaultProfile", FB::make_method(this, &API::GetDefaultProfile));
}

VelkBrowserPluginAPI::~VelkBrowserPluginAPI() = default;

std::string VelkBrowserPluginAPI::getVersion() { return kPluginVersion; }

std::string VelkBrowserPluginAPI::InitSession(const std::string& cryptoType, const std::wstring& profile) {
  return m_sessions.initSession(cryptoType, profile);
}

bool VelkBrowserPluginAPI::CloseSession(const std::string& sessionId) { return m_sessions.closeSession(sessionId); }

// The iterator points into the table, so use it before the session is closed; work that must
// outlast closing copies the shared pointer, as SignStreamFile does.
SessionTable::Sessions::iterator VelkBrowserPluginAPI::findSession(const std::string& sessionId) {
  return m_sessions.findSession(sessionId);
}
