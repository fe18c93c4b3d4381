/*
 * Prepares the fake GOST and RSA certificates each XML test signs with, and turns the page's two
 * XML methods into plain calls. A document goes in as UTF-8, is widened for the call, and the
 * result is narrowed back or unpacked as a list. The free functions build the values tests compare
 * those results with.
 */
#include "xml_plugin_fixture.h"

#include "common/base64.h"
#include "common/text_conversion.h"

void XmlPluginTest::SetUp() {
  PluginTest::SetUp();
  test_support::FakeCertificate gost;
  // SignatureMethodFor finds the GOST name anywhere in the text but compares "RSA" whole; other
  // names make it throw.
  gost.keyAlgorithm = std::string("GOST R 34.10-2012 (256 bit)");
  Gost().setFindResult({gost});
  test_support::FakeCertificate rsa;
  rsa.keyAlgorithm = std::string("RSA");
  Rsa().setFindResult({rsa});
}

std::string XmlPluginTest::sign(const std::string& sessionId, const std::string& document) {
  const FB::variant signedDocument = call("SignXML", {sessionId, Utf8ToWide(document.c_str())});
  return WideToUtf8(signedDocument.convert_cast<std::wstring>());
}

FB::VariantList XmlPluginTest::verify(const std::string& sessionId, const std::string& document) {
  return call("VerifyXML", {sessionId, Utf8ToWide(document.c_str())}).convert_cast<FB::VariantList>();
}

std::string XmlPluginTest::signFailure(const std::string& sessionId, const std::string& document) {
  return failureOf("SignXML", {sessionId, Utf8ToWide(document.c_str())});
}

std::string XmlPluginTest::verifyFailure(const std::string& sessionId, const std::string& document) {
  return failureOf("VerifyXML", {sessionId, Utf8ToWide(document.c_str())});
}

std::string Base64Of(const std::string& text) {
  // The size goes along, so bytes after a NUL are encoded too.
  return Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

FB::VariantMap Check(int32_t error, const std::wstring& message) {
  return {{"Error", error}, {"ErrorMessage", message}};
}

FB::VariantMap AcceptedByFake() {
  FB::VariantMap accepted = Check(0, L"");
  accepted["SerialNumber"] = std::string(kFakePkiDefaultSerialNumber);
  accepted["Subject"] = std::wstring(L"CN=Fake User, O=Fake");
  accepted["Issuer"] = std::wstring(L"CN=Fake CA, O=Fake");
  return accepted;
}
