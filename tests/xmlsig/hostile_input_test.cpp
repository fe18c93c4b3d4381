// Documents a page should not be able to use against the user: nothing is
// fetched, nothing printed, nothing of a local file reaches the page, and
// each call fails or succeeds plainly.
#include <gtest/gtest.h>
#include <libxml/parserInternals.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/text_conversion.h"
#include "support/user_language.h"
#include "xmlsig/xml_handles.h"
#include "xml_plugin_fixture.h"

namespace {

using test_support::InLanguage;
using test_support::Language;

constexpr char kSecret[] = "SECRET-7f3a91";

// Counts the library's attempts to load an external entity or DTD.
class ExternalLoads {
 public:
  ExternalLoads() : m_previous(xmlGetExternalEntityLoader()) {
    s_count = 0;
    xmlSetExternalEntityLoader(&Count);
  }
  ~ExternalLoads() { xmlSetExternalEntityLoader(m_previous); }
  int count() const { return s_count; }

 private:
  static xmlParserInputPtr Count(const char*, const char*, xmlParserCtxtPtr) {
    ++s_count;
    return nullptr;
  }
  static inline int s_count = 0;
  xmlExternalEntityLoader m_previous;
};

class HostileInputTest : public XmlPluginTest {
 protected:
  void SetUp() override {
    XmlPluginTest::SetUp();
    secretFile = std::filesystem::temp_directory_path() / "xmlsig-secret.txt";
    std::ofstream(secretFile) << kSecret;
  }
  void TearDown() override {
    std::filesystem::remove(secretFile);
    XmlPluginTest::TearDown();
  }

  // file:///tmp/x on Linux, file:///C:/x on Windows.
  std::string fileUrl() const {
    const std::string path = secretFile.generic_string();
    return "file://" + std::string(path.front() == '/' ? "" : "/") + path;
  }

  std::filesystem::path secretFile;
};

std::string Laughs() {
  std::string dtd = "<!DOCTYPE r [<!ENTITY a0 \"lol lol lol lol lol lol lol lol\">";
  for (int level = 1; level < 10; ++level) {
    dtd += "<!ENTITY a" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&a" + std::to_string(level - 1) + ";";
    dtd += "\">";
  }
  return dtd + "]><r>&a9;</r>";
}

// `count` references to the entity `name`.
std::string References(const char* name, int count) {
  std::string references;
  for (int i = 0; i < count; ++i) references += std::string("&") + name + ";";
  return references;
}

// The declaration of an internal entity.
std::string Entity(const char* name, const std::string& text) {
  return std::string("<!ENTITY ") + name + " \"" + text + "\">";
}

// A document declaring `declarations` (entities) with `body` as its root's content.
std::string WithEntities(const std::string& declarations, const std::string& body) {
  return "<!DOCTYPE r [" + declarations + "]><r>" + body + "</r>";
}

std::string Nested(int depth) {
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<a>";
  for (int i = 0; i < depth; ++i) document += "</a>";
  return document;
}

TEST_F(HostileInputTest, NothingIsFetchedPrintedOrLeaked) {
  const std::string signature = std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace +
                                "\"><ds:SignedInfo/><ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>";
  const std::string entityRefused = " 300 : xmlC14NDocDumpMemory";
  const struct {
    const char* what;
    std::string document;  // a signature goes after "<r>" for VerifyXML
    std::string signFailure;  // empty: signed
    std::string verifyFailure;  // empty: verified
  } cases[] = {
      {"not well formed", "<r><a></r>", " 270 : xmlReadMemory", " 110 : xmlReadMemory"},
      {"internal entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", entityRefused,
       " 140 : xmlC14NDocDumpMemory"},
      {"internal entity declared only", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>y</r>", "", ""},
      {"entity expansion", Laughs(), " 270 : xmlReadMemory", " 110 : xmlReadMemory"},
      {"undeclared entity", "<r>&e;</r>", " 270 : xmlReadMemory", " 110 : xmlReadMemory"},
      {"external DTD", "<!DOCTYPE r SYSTEM \"" + fileUrl() + "\"><r>y</r>", "", ""},
      {"external DTD on the network", "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r>y</r>", "", ""},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + fileUrl() + "\">]><r>&e;</r>", entityRefused,
       " 140 : xmlC14NDocDumpMemory"},
      {"external entity by path", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secretFile.generic_string() + "\">]><r>&e;</r>",
       entityRefused, " 140 : xmlC14NDocDumpMemory"},
      {"external entity in an external DTD", "<!DOCTYPE r SYSTEM \"" + fileUrl() + "\"><r>&e;</r>", entityRefused,
       " 140 : xmlC14NDocDumpMemory"},
      {"external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + fileUrl() + "\"> %p;]><r>y</r>", "", ""},
      {"deep nesting", "<r>" + Nested(300) + "</r>", " 270 : xmlReadMemory", " 110 : xmlReadMemory"},
      {"nesting within the limit", "<r>" + Nested(200) + "</r>", "", ""},
  };
  const std::string id = openSession();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExternalLoads loads;
    // Nothing may leave while the output is captured: failures become text.
    const auto outcome = [&](const char* method, const std::string& document) {
      try {
        const FB::variant result = call(method, {id, Utf8ToWide(document.c_str())});
        if (result.is_of_type<std::string>()) return result.convert_cast<std::string>();
        std::string errors;
        for (const FB::variant& check : result.convert_cast<FB::VariantList>()) {
          errors += "Error=" + check.convert_cast<FB::VariantMap>().at("Error").convert_cast<std::string>() + ";";
        }
        return errors;
      } catch (const std::exception& failure) {
        return std::string("failed: ") + failure.what();
      }
    };
    std::string withSignature = c.document;
    withSignature.insert(withSignature.find("<r>") + 3, signature);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::string signOutcome = outcome("SignXML", c.document);
    const std::string verifyOutcome = outcome("VerifyXML", withSignature);
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    if (c.signFailure.empty()) {
      EXPECT_NE(signOutcome.find("<ds:Signature"), std::string::npos) << signOutcome;
    } else {
      EXPECT_NE(signOutcome.find("failed: "), std::string::npos) << signOutcome;
      EXPECT_NE(signOutcome.find(c.signFailure), std::string::npos) << signOutcome;
    }
    if (c.verifyFailure.empty()) {
      EXPECT_EQ(verifyOutcome, "Error=15;") << "the signature has no parts";
    } else {
      EXPECT_NE(verifyOutcome.find("failed: "), std::string::npos) << verifyOutcome;
      EXPECT_NE(verifyOutcome.find(c.verifyFailure), std::string::npos) << verifyOutcome;
    }
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(signOutcome.find(kSecret), std::string::npos);
    EXPECT_EQ(verifyOutcome.find(kSecret), std::string::npos);
  }
  // The counter sees a load that is asked for, after all those calls.
  const ExternalLoads control;
  const std::string external = "<!DOCTYPE r SYSTEM \"" + fileUrl() + "\"><r/>";
  const DocObjPtr loaded(xmlReadMemory(external.data(), static_cast<int>(external.size()), nullptr, nullptr,
                                       XML_PARSE_DTDLOAD | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  EXPECT_EQ(control.count(), 1);
}

// The parser keeps entity references as they stand, so a small document can
// stand for gigabytes of canonical text. What stays in proportion to its
// input signs and verifies as ever; the rest fails at once.
TEST_F(HostileInputTest, EntityReferencesThatGrowTheDocumentFarAreRefused) {
  const std::string longEntity = Entity("a", std::string(100000, 'x'));
  const std::string signatureValueOf =
      std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\"><ds:SignedInfo/><ds:SignatureValue>";
  const struct {
    const char* what;
    std::string document;
    bool refused;
  } cases[] = {
      {"a modest entity in an attribute",
       WithEntities(Entity("a", std::string(100, 'x')), "<e v=\"" + References("a", 100) + "\"/>"), false},
      // A megabyte and more of growth, but less than five times the text.
      {"growth in proportion to a long document",
       WithEntities(Entity("a", std::string(1000, 'x')),
                    "<e v=\"" + References("a", 1200) + "\">" + std::string(300000, 'p') + "</e>"),
       false},
      {"a long entity in an attribute, many times",
       WithEntities(longEntity, "<e v=\"" + References("a", 1000) + "\"/>"), true},
      // Few references each time, or the parser's own count of them refuses it.
      {"an entity of entities",
       WithEntities(Entity("a", std::string(10000, 'x')) + Entity("b", References("a", 10)),
                    "<e v=\"" + References("b", 20) + "\"/>"),
       true},
      {"a long entity in a signature value, many times",
       WithEntities(longEntity, signatureValueOf + References("a", 1000) + "</ds:SignatureValue></ds:Signature>"),
       true},
  };
  const std::string signature = signatureValueOf + "AAAA</ds:SignatureValue></ds:Signature>";
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    SCOPED_TRACE(test_support::LanguageName(language));
    const std::string refusal = InLanguage(language, "Ссылки на сущности раскрывают документ сверх допустимого размера",
                                           "Entity references expand the document beyond the allowed size");
    const std::string id = openSession();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.refused) {
        std::string withSignature = c.document;
        withSignature.insert(withSignature.find("<r>") + 3, signature);
        EXPECT_EQ(signFailure(id, c.document), refusal);
        EXPECT_EQ(verifyFailure(id, withSignature), refusal);
      } else {
        EXPECT_EQ(verify(id, sign(id, c.document)), FB::VariantList{AcceptedByFake()});
      }
    }
  }
}

}  // namespace
