// VelkBrowserPluginAPI: the plug-in as the page's script sees it. It holds
// the page's sessions and answers every page method with a promise.
#pragma once

#include <BrowserHost.h>
#include <JSAPIAuto.h>
#include <JSObject.h>
#include <WideTextArgument.h>
#include <variant.h>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "provider/session_table.h"

class ReadableStream;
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

  // Enveloped XML signatures (xml_methods.cpp).
  // The document converts as wide text does, but UTF-8 from the page is
  // parsed as it came, and the signed document goes back as UTF-8.
  std::string SignXML(const std::string& sessionId, const FB::WideTextArgument& document);
  FB::variant VerifyXML(const std::string& sessionId, const FB::WideTextArgument& document);

  // Discovery and requests, without a session (discovery_methods.cpp).
  std::vector<std::string> GetCryptoSystems();
  std::vector<std::wstring> GetProfiles(const std::string& cryptoType);
  FB::variant CreateXmlRequest(const std::string& cryptoType);
  FB::variant GetXmlRequest(const std::string& xmlRequest);
  bool CheckInstalledCryptographyTypeCompliesTo(const std::string& certificateBase64);
  FB::variant GetDefaultProfile(const std::string& certificateBase64);

  // The environment report (environment_report.cpp): the Windows edition,
  // the Validata CSP's version, and the provider libraries' product versions.
  // Throws ArdelGetLastErrorException when a library's version information
  // cannot be read.
  FB::variant GetInformationEnv();
  // The edition's text, ASCII, always ending in " 64bit".
  std::string getWindowsVersionName();
  // "<major>.<minor>.<build>" of the first Validata CSP that answers its
  // version, else empty.
  std::wstring getCspVersion();
  // The library's product version; empty when it does not load or is not
  // found; a "not found" message when it names no language.
  std::wstring getFileProductVersion(const wchar_t* path);
  // The Windows version the workstation service reports; false, and both
  // left as they are, when it does not answer.
  bool getWorkstationVersion(uint32_t& major, uint32_t& minor);

  // Streamed signing (sign_stream_file.cpp).
  std::shared_ptr<ReadableStream> SignStreamFile(const std::string& sessionId,
                                                 const std::shared_ptr<FB::JSObject>& pageStream, bool detached);

 private:
  // The three fields of a parsed XML key request, "" for each one missing.
  static void readPkiUserFields(const boost::property_tree::ptree& tree, FB::VariantMap& fields);
  // The one operation behind the four imports.
  bool importBase64(const std::string& sessionId, const std::string& dataBase64, uint32_t importType);
  // The session's certificate, read from the provider on first need.
  const CertificateInfo& activeCertificate(const std::string& sessionId);

  std::weak_ptr<VelkBrowserPlugin> m_plugin;
  std::shared_ptr<FB::BrowserHost> m_host;
  SessionTable m_sessions;
  std::wstring m_systemDirectory;
};
