// The page methods of the enveloped XML signature.
#include "plugin/velk_browser_plugin_api.h"
#include "xmlsig/xml_signer.h"
#include "xmlsig/xml_verifier.h"

namespace {

FB::VariantMap CheckForPage(const xml_signature::XmlSignatureCheck& check) {
  FB::VariantMap result;
  result["Error"] = check.error;
  result["ErrorMessage"] = check.message;
  // The three signer entries are added only when the check names a signer; otherwise the keys are
  // missing from the map, not empty, so page code must test for them.
  if (check.signer) {
    result["SerialNumber"] = check.signer->serialNumber;
    result["Subject"] = check.signer->subject;
    result["Issuer"] = check.signer->issuer;
  }
  return result;
}

}  // namespace

std::wstring VelkBrowserPluginAPI::SignXML(const std::string& sessionId, const std::wstring& document) {
  return xml_signature::SignXmlDocument(**findSession(sessionId), document);
}

FB::variant VelkBrowserPluginAPI::VerifyXML(const std::string& sessionId, const std::wstring& document) {
  FB::VariantList checks;
  // Each check becomes one map in the verifier's order, so an empty result reaches the page as an
  // empty list.
  for (const auto& check : xml_signature::VerifyXmlDocument(**findSession(sessionId), document)) {
    checks.push_back(CheckForPage(check));
  }
  return checks;
}
