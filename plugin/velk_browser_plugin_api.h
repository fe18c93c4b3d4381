// VelkBrowserPluginAPI: the plug-in as the page's script sees it. It holds
// the page's sessions and answers every page method with a promise.
#pragma once

#include <BrowserHost.h>
#include <JSAPIAuto.h>
#include <variant.h>

#include <memory>
#include <string>
#include <vector>

#include "provider/session_table.h"

class VelkBrowserPlugin;

class VelkBrowserPluginAPI : public FB::JSAPIAuto {
 public:
  // Records the Windows system directory, makes it the provider libraries'
  // folder, and registers the page's methods and the version property.
  VelkBrowserPluginAPI(const std::shared_ptr<VelkBrowserPlugin>& plugin, const std::shared_ptr<FB::BrowserHost>& host);
  ~VelkBrowserPluginAPI() override;

  std::string getVersion();

  // Sessions.
  std::string InitSession(const std::string& cryptoType, const std::wstring& profile);
  bool CloseSession(const std::string& sessionId);
  SessionTable::Sessions::iterator findSession(const std::string& sessionId);

  // Session methods (session_methods.cpp).
  std::string SignString(const std::string& sessionId, const std::wstring& text);
  std::string SignFile(const std::string& sessionId, const std::string& dataBase64, bool detached);
  bool ImportCertificate(const std::string& sessionId, const std::string& dataBase64);
  bool ImportCRL(const std::string& sessionId, const std::string& dataBase64);
  bool SetActiveCertificate(const std::string& sessionId, const std::string& dataBase64);
  bool ImportUpdate(const std::string& sessionId, const std::string& dataBase64);
  std::string CreatePKCSRequest(const std::string& sessionId);
  FB::variant GetCertificateInfo(const std::string& sessionId);
  FB::variant GetCertificateExtendedInfo(const std::string& sessionId);

 private:
  // The one operation behind the four imports.
  bool importBase64(const std::string& sessionId, const std::string& dataBase64, uint32_t importType);
  // The session's certificate, read from the provider on first need.
  const CertificateInfo& activeCertificate(const std::string& sessionId);

  std::weak_ptr<VelkBrowserPlugin> m_plugin;
  std::shared_ptr<FB::BrowserHost> m_host;
  SessionTable m_sessions;
  std::wstring m_systemDirectory;
};
