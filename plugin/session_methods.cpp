// The page methods that work on one session.
#include "common/base64.h"
#include "common/byte_text.h"
#include "common/text_conversion.h"
#include "plugin/key_date_text.h"
#include "plugin/velk_browser_plugin_api.h"

namespace {

// These codes reach the session's importObject and exportObject unchanged; each page method below
// fixes its own, so the page cannot choose one.
constexpr uint32_t kImportCertificate = 2;
constexpr uint32_t kImportCrl = 4;
constexpr uint32_t kImportActiveCertificate = 8;
constexpr uint32_t kImportUpdate = 16;
constexpr uint32_t kExportPkcsRequest = 260;

// Provider text is taken as Windows-1251 bytes ending in a zero; the cast changes only the
// character type, and the conversion yields the wide text the page gets.
std::wstring WideFromProvider(const ProviderText& text) {
  return Cp1251ToWide(reinterpret_cast<const char*>(text.c_str()));
}

}  // namespace

// The signature covers the UTF-8 bytes of the text, not its UTF-16 units, so a verifier must
// encode the text the same way. The final true asks for a detached signature: the answer does not
// carry the text.
std::string VelkBrowserPluginAPI::SignString(const std::string& sessionId, const std::wstring& text) {
  auto& session = *findSession(sessionId);
  const std::string utf8 = WideToUtf8(text);
  std::vector<uint8_t> signature;
  session->signBlock(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<uint32_t>(utf8.size()), signature,
                     true);
  return Base64Encode(signature.data(), static_cast<int32_t>(signature.size()));
}

std::string VelkBrowserPluginAPI::SignFile(const std::string& sessionId, const std::string& dataBase64,
                                           bool detached) {
  auto& session = *findSession(sessionId);
  std::vector<uint8_t> data;
  Base64Decode(dataBase64, data);
  std::vector<uint8_t> signature;
  // The signed bytes are the decoded ones, never the Base64 text. Here the page picks the form:
  // detached false puts the data inside the signed message.
  session->signBlock(data.data(), static_cast<uint32_t>(data.size()), signature, detached);
  std::string text;
  Base64EncodeTo(signature.data(), static_cast<uint32_t>(signature.size()), &text);
  return text;
}

// The result is never false: a failure in the lookup, the decoding or the provider can reach the
// page only as an exception.
bool VelkBrowserPluginAPI::importBase64(const std::string& sessionId, const std::string& dataBase64,
                                        uint32_t importType) {
  auto& session = *findSession(sessionId);
  std::vector<uint8_t> data;
  Base64Decode(dataBase64, data);
  session->importObject(data, importType);
  return true;
}

bool VelkBrowserPluginAPI::ImportCertificate(const std::string& sessionId, const std::string& dataBase64) {
  return importBase64(sessionId, dataBase64, kImportCertificate);
}

bool VelkBrowserPluginAPI::ImportCRL(const std::string& sessionId, const std::string& dataBase64) {
  return importBase64(sessionId, dataBase64, kImportCrl);
}

bool VelkBrowserPluginAPI::SetActiveCertificate(const std::string& sessionId, const std::string& dataBase64) {
  return importBase64(sessionId, dataBase64, kImportActiveCertificate);
}

bool VelkBrowserPluginAPI::ImportUpdate(const std::string& sessionId, const std::string& dataBase64) {
  return importBase64(sessionId, dataBase64, kImportUpdate);
}

std::string VelkBrowserPluginAPI::CreatePKCSRequest(const std::string& sessionId) {
  auto& session = *findSession(sessionId);
  std::vector<uint8_t> request;
  session->exportObject(request, kExportPkcsRequest);
  std::string text;
  Base64EncodeTo(request.data(), static_cast<uint32_t>(request.size()), &text);
  return text;
}

// The order matters: the read context is prepared before the certificate is loaded, and the
// pointer is dereferenced only after the load. The result is a reference reached through the
// session, not a copy, so callers use it at once and do not keep it.
const CertificateInfo& VelkBrowserPluginAPI::activeCertificate(const std::string& sessionId) {
  auto& session = *findSession(sessionId);
  session->prepareReadContext();
  session->loadActiveCertificate();
  return *session->activeCertificate();
}

FB::variant VelkBrowserPluginAPI::GetCertificateInfo(const std::string& sessionId) {
  const CertificateInfo& certificate = activeCertificate(sessionId);
  FB::VariantMap info;
  info["DN"] = WideFromProvider(certificate.subject());
  // The key date is unsigned seconds since 1970 and becomes UTC text; the thumbprint is raw bytes
  // and becomes hexadecimal.
  info["KeyDate"] = KeyDateText(certificate.keyDate());
  info["Thumbprint"] = BytesToHex(certificate.thumbprint());
  info["Issuer"] = WideFromProvider(certificate.issuer());
  return info;
}

// The texts are the provider's Windows-1251, as the subject is; handed on
// as they stand, a Cyrillic one would fail the whole answer at the page.
FB::variant VelkBrowserPluginAPI::GetCertificateExtendedInfo(const std::string& sessionId) {
  FB::VariantList texts;
  for (const std::string& text : activeCertificate(sessionId).extendedInfo()) {
    texts.emplace_back(Cp1251ToWide(text.c_str()));
  }
  return texts;
}
