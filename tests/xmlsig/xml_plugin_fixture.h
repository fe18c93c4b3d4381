// The page's XML methods on the fake provider, whose sessions' active
// certificates have key algorithms the signer knows: GOST R 34.10-2012 of
// 256 bits on "GOST", "RSA" on "RSA".
#pragma once

#include <string>

#include "plugin/plugin_fixture.h"

class XmlPluginTest : public PluginTest {
 protected:
  void SetUp() override;

  // SignXML and VerifyXML with UTF-8 documents, as the page's text.
  std::string sign(const std::string& sessionId, const std::string& document);
  FB::VariantList verify(const std::string& sessionId, const std::string& document);
  // The failure text of SignXML or VerifyXML on a UTF-8 document.
  std::string signFailure(const std::string& sessionId, const std::string& document);
  std::string verifyFailure(const std::string& sessionId, const std::string& document);
};

constexpr char kDsNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
// The fake's signature value of the first signing since its reset.
constexpr char kFirstFakeSignature[] = "VkNFUlRfQ21zQmxrRGV0U2lnbk1lbSMx";  // "VCERT_CmsBlkDetSignMem#1"

// Base64Of: the base64 text of the bytes of `text`.
std::string Base64Of(const std::string& text);

// FB::variant values as the page sees a check's result.
FB::VariantMap Check(int32_t error, const std::wstring& message);
FB::VariantMap AcceptedByFake();
