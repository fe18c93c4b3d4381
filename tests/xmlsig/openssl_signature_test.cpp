// Documents signed through the plug-in with the real keys of the OpenSSL
// provider libraries, judged by tools that are not ours: xmllint makes the
// canonical forms, openssl checks the CMS signatures.
#include <BrowserHost.h>
#include <FactoryBase.h>
#include <JSAPI.h>
#include <PluginCore.h>
#include <gtest/gtest.h>

#include <memory>

#include "common/text_conversion.h"
#include "firebreath/variant_printer.h"
#include "pki_openssl/demo_machine.h"
#include "pki_openssl/openssl_tool.h"
#include "plugin/plugin_identity.h"
#include "provider/crypto_system_library.h"
#include "signature_text.h"
#include "support/crypto_providers.h"

namespace {

constexpr char kDsNamespace[] = "http://www.w3.org/2000/09/xmldsig#";

// One machine for the program: the plug-in keeps the provider libraries it
// loaded from it for the life of the process.
class DemoEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    machine = std::make_unique<DemoMachine>();
    test_support::SetCryptoProviders({test_support::kValidataCsp});
  }
  void TearDown() override {
    g_gostLibrary.unload();
    g_rsaLibrary.unload();
    machine.reset();
  }
  std::unique_ptr<DemoMachine> machine;
};

DemoEnvironment* const g_environment =
    static_cast<DemoEnvironment*>(testing::AddGlobalTestEnvironment(new DemoEnvironment));

struct Signer {
  CryptoSystem system;
  const char* profile;
};

void PrintTo(const Signer& signer, std::ostream* out) { *out << signer.system.name << " " << signer.profile; }

// A plug-in instance as a page has it, and the outside tools.
class PluginOnDemoMachine {
 public:
  PluginOnDemoMachine() {
    m_plugin = getFactoryInstance()->createPlugin(kPluginMimeType);
    m_plugin->setHost(std::make_shared<FB::BrowserHost>());
    m_api = m_plugin->getRootJSAPI();
  }

  FB::variant call(const std::string& method, const FB::VariantList& arguments) {
    return m_api->Invoke(method, arguments).value();
  }
  std::string openSession(const Signer& signer) {
    return call("InitSession", {std::string(signer.system.name), Utf8ToWide(signer.profile)}).convert_cast<std::string>();
  }
  std::string sign(const std::string& sessionId, const std::string& document) {
    return WideToUtf8(call("SignXML", {sessionId, Utf8ToWide(document.c_str())}).convert_cast<std::wstring>());
  }
  FB::VariantList verify(const std::string& sessionId, const std::string& document) {
    return call("VerifyXML", {sessionId, Utf8ToWide(document.c_str())}).convert_cast<FB::VariantList>();
  }

 private:
  FB::PluginCorePtr m_plugin;
  FB::JSAPIPtr m_api;
};

// xmllint's exclusive canonical form of the document `bytes`.
std::string XmllintCanonical(const OpenSslTool& scratch, const std::string& bytes) {
  const std::string in = scratch.write("document.xml", Bytes(bytes.begin(), bytes.end()));
  const std::string out = scratch.path("canonical.xml");
  if (!RunShell("xmllint --exc-c14n " + Quoted(in) + " >" + Quoted(out) + " 2>/dev/null")) {
    ADD_FAILURE() << "xmllint refused " << bytes;
    return {};
  }
  const Bytes canonical = scratch.read("canonical.xml");
  return std::string(canonical.begin(), canonical.end());
}

// The i-th ds:SignedInfo of a signed document taken out of it, with the
// prefix it uses declared on itself, as xmllint canonicalises it.
std::string SignedInfoCanonical(const OpenSslTool& scratch, const std::string& document, size_t i) {
  const std::vector<std::string> bodies = TextsBetween(document, "<ds:SignedInfo>", "</ds:SignedInfo>");
  if (bodies.size() <= i) return {};
  return XmllintCanonical(scratch, std::string("<ds:SignedInfo xmlns:ds=\"") + kDsNamespace + "\">" + bodies[i] +
                                       "</ds:SignedInfo>");
}

bool OpenSslAcceptsSignature(const OpenSslTool& scratch, const std::string& document, size_t i) {
  const std::string signedInfo = SignedInfoCanonical(scratch, document, i);
  const std::string cms = DecodedBase64(TextsBetween(document, "<ds:SignatureValue>", "</ds:SignatureValue>").at(i));
  const Bytes content(signedInfo.begin(), signedInfo.end());
  return !signedInfo.empty() && scratch.verifiesCms(Bytes(cms.begin(), cms.end()), &content);
}

// Subject of the profile's certificate as the provider writes names.
std::wstring ProfileSubject(const OpenSslTool& scratch, const Signer& signer) {
  const std::string certificate =
      (g_environment->machine->profileFolder(signer.system, signer.profile) / "certificate.cer").string();
  if (!scratch.run("x509", "-in " + Quoted(certificate) + " -noout -subject -nameopt RFC2253,-esc_msb,sep_comma_plus_space")) {
    return {};
  }
  std::string subject = scratch.output();
  while (!subject.empty() && subject.back() == '\n') subject.pop_back();
  return Utf8ToWide(subject.substr(std::string("subject=").size()).c_str());
}

std::string ProfileSerial(const OpenSslTool& scratch, const Signer& signer) {
  const std::string certificate =
      (g_environment->machine->profileFolder(signer.system, signer.profile) / "certificate.cer").string();
  if (!scratch.run("x509", "-in " + Quoted(certificate) + " -noout -serial")) return {};
  std::string serial = scratch.output();
  while (!serial.empty() && serial.back() == '\n') serial.pop_back();
  return serial.substr(std::string("serial=").size());
}

FB::VariantMap Accepted(const OpenSslTool& scratch, const Signer& signer) {
  const std::wstring subject = ProfileSubject(scratch, signer);
  return {{"Error", 0}, {"ErrorMessage", std::wstring()}, {"SerialNumber", ProfileSerial(scratch, signer)},
          {"Subject", subject}, {"Issuer", subject}};  // self-signed
}

class OpenSslSignatureTest : public testing::TestWithParam<Signer> {
 protected:
  const Signer& signer() const { return GetParam(); }

  PluginOnDemoMachine page;
  OpenSslTool scratch{GetParam().system};
};

TEST_P(OpenSslSignatureTest, OutsideToolsAgreeWithTheSignature) {
  const struct {
    const char* what;
    std::string document;
    // The document as the digest value covers it: without whitespace-only text.
    std::string covered;
    std::string word;  // changed to show the digest value guards the text
  } cases[] = {
      {"UTF-8 with whitespace the parser keeps",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<платёж xmlns=\"urn:pay\" xmlns:x=\"urn:x\">\n"
       "  <сумма валюта=\"RUB\">100</сумма>\n  <пусто> </пусто>\n"
       "  <текст xml:space=\"preserve\">  строка  <x:b/>  </текст>\n</платёж>\n",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><платёж xmlns=\"urn:pay\" xmlns:x=\"urn:x\">"
       "<сумма валюта=\"RUB\">100</сумма><пусто/><текст xml:space=\"preserve\">  строка  <x:b/></текст></платёж>",
       "строка"},
      {"declared windows-1251",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><document><sign>Подпись руководителя</sign></document>",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><document><sign>Подпись руководителя</sign></document>",
       "руководителя"},
  };
  const std::string id = page.openSession(signer());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string document = page.sign(id, c.document);
    const std::vector<std::string> digests = TextsBetween(document, "<ds:DigestValue>", "</ds:DigestValue>");
    ASSERT_EQ(digests.size(), 1u) << document;
    EXPECT_EQ(DecodedBase64(digests[0]), XmllintCanonical(scratch, c.covered));
    EXPECT_TRUE(OpenSslAcceptsSignature(scratch, document, 0)) << document;
    EXPECT_EQ(page.verify(id, document), FB::VariantList{Accepted(scratch, signer())});

    std::string changed = document;
    changed.replace(changed.find(c.word), c.word.size(), "слово");
    EXPECT_EQ(page.verify(id, changed).at(0).convert_cast<FB::VariantMap>().at("Error"), FB::variant(16));
  }
}

TEST_P(OpenSslSignatureTest, ProviderRejectsASignatureOverOtherSignedInformation) {
  const std::string id = page.openSession(signer());
  const std::string first = page.sign(id, "<r><a>1</a></r>");
  const std::string second = page.sign(id, "<r><a>2</a></r>");
  std::string swapped = first;
  const std::string open = "<ds:SignatureValue>";
  const std::string firstValue = TextsBetween(first, open, "</ds:SignatureValue>").at(0);
  const std::string secondValue = TextsBetween(second, open, "</ds:SignatureValue>").at(0);
  swapped.replace(swapped.find(open) + open.size(), firstValue.size(), secondValue);
  const FB::VariantMap check = page.verify(id, swapped).at(0).convert_cast<FB::VariantMap>();
  const int32_t error = check.at("Error").convert_cast<int32_t>();
  EXPECT_NE(error, 0);
  EXPECT_NE(error, 15);
  EXPECT_NE(error, 16);
  EXPECT_FALSE(check.at("ErrorMessage").convert_cast<std::wstring>().empty());
  EXPECT_EQ(check.count("SerialNumber"), 0u);
}

INSTANTIATE_TEST_SUITE_P(DemoProfiles, OpenSslSignatureTest,
                         testing::Values(Signer{kGostSystem, "My"}, Signer{kGostSystem, "Demo-512"},
                                         Signer{kRsaSystem, "My"}),
                         [](const testing::TestParamInfo<Signer>& info) {
                           return std::string(info.param.system.name) + "_" +
                                  (std::string(info.param.profile) == "My" ? "My" : "Second");
                         });

TEST(OpenSslSignatures, TwoUsersOfTwoCryptoSystemsSignOneDocument) {
  PluginOnDemoMachine page;
  const Signer gost{kGostSystem, "My"};
  const Signer rsa{kRsaSystem, "Demo-2"};
  const OpenSslTool gostTool(kGostSystem);
  const OpenSslTool rsaTool(kRsaSystem);
  const std::string gostSession = page.openSession(gost);
  const std::string rsaSession = page.openSession(rsa);
  const std::string twice = page.sign(rsaSession, page.sign(gostSession, "<r>\n  <a>текст</a>\n</r>"));
  // The newest stands first.
  EXPECT_TRUE(OpenSslAcceptsSignature(rsaTool, twice, 0));
  EXPECT_TRUE(OpenSslAcceptsSignature(gostTool, twice, 1));
  const FB::VariantList expected{Accepted(rsaTool, rsa), Accepted(gostTool, gost)};
  EXPECT_EQ(page.verify(gostSession, twice), expected);
  EXPECT_EQ(page.verify(rsaSession, twice), expected);
}

}  // namespace
