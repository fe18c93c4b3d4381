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

xml_signature::DocumentText DocumentOf(const FB::WideTextArgument& document) {
  return document.utf8() != nullptr ? xml_signature::DocumentText(*document.utf8())
                                    : xml_signature::DocumentText(*document.wide());
}

}  // namespace

std::string VelkBrowserPluginAPI::SignXML(const std::string& sessionId, const FB::WideTextArgument& document) {
  return xml_signature::SignXmlDocument(**findSession(sessionId), DocumentOf(document));
}

FB::variant VelkBrowserPluginAPI::VerifyXML(const std::string& sessionId, const FB::WideTextArgument& document) {
  FB::VariantList checks;
  for (const auto& check : xml_signature::VerifyXmlDocument(**findSession(sessionId), DocumentOf(document))) {
    checks.push_back(CheckForPage(check));
  }
  return checks;
}
