// The document as the page gives it, UTF-8 or wide text: the XML methods
// answer and fail alike, and where a document cannot be wide text they fail
// as the conversion of their argument to wide text fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/text_conversion.h"
#include "xml_plugin_fixture.h"

namespace {

constexpr char kBadArgument[] = "Invalid argument conversion from std::string to std::wstring at index 2";

// The wide text of UTF-8 text, embedded NULs included.
std::wstring WideOf(const std::string& utf8) {
  std::wstring wide;
  for (size_t start = 0; start <= utf8.size(); ++start) {
    const size_t end = std::min(utf8.find('\0', start), utf8.size());
    wide += Utf8ToWide(utf8.substr(start, end - start).c_str());
    if (end < utf8.size()) wide += L'\0';
    start = end;
  }
  return wide;
}

class PageTextTest : public XmlPluginTest {
 protected:
  // The answer, with the fake's signature values (one more each signing)
  // left out, or the failure; either as text.
  std::string outcome(const std::string& method, const std::string& id, const FB::variant& document) {
    try {
      const FB::variant answer = call(method, {id, document});
      if (method == "VerifyXML") return "checks: " + std::to_string(answer.convert_cast<FB::VariantList>().size());
      return "signed: " + WithoutSignatureValues(answer.convert_cast<std::string>());
    } catch (const std::exception& failure) {
      return std::string("failed: ") + failure.what();
    }
  }

  static std::string WithoutSignatureValues(std::string text) {
    const std::string open = "<ds:SignatureValue>";
    for (size_t start = text.find(open); start != std::string::npos; start = text.find(open, start + 1)) {
      text.erase(start + open.size(), text.find("</ds:SignatureValue>", start) - start - open.size());
    }
    return text;
  }
};

TEST_F(PageTextTest, Utf8AndWideTextOfOneDocumentHaveOneOutcome) {
  const std::string id = openSession();
  const std::string signedDocument = sign(id, "<r>Подпись</r>");
  const std::string documents[] = {
      "<r/>",
      "<r a=\"значение\">Подпись \xF0\x9D\x84\x9E</r>",
      signedDocument,
      "<r>",
      std::string("<r/>\0<s/>", 9),
      // Read in its own encoding, one character a byte, and written back so.
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>Подпись</r>",
      // Written back as a byte of Windows-1251, which is no UTF-8.
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>&#x410;</r>",
      "",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    const std::wstring wide = WideOf(document);
    for (const char* method : {"SignXML", "VerifyXML"}) {
      EXPECT_EQ(outcome(method, id, document), outcome(method, id, wide)) << method;
    }
  }
  EXPECT_EQ(outcome("VerifyXML", id, signedDocument), "checks: 1");
  EXPECT_EQ(outcome("SignXML", id, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>&#x410;</r>"),
            "failed: bad conversion");
}

TEST_F(PageTextTest, TextThatCannotBeWideFailsAsItsConversionDoes) {
  const std::string id = openSession();
  const std::string unknownSession = failureOf("SignXML", {"no such session", "<r/>"});
  std::wstring loneSurrogate = L"<r></r>";
  loneSurrogate.insert(3, 1, static_cast<wchar_t>(0xD800));
  const struct {
    const char* what;
    FB::variant document;
    std::string known;    // the failure on a session
    std::string unknown;  // on no session
  } cases[] = {
      // The page's argument is converted before the call begins.
      {"UTF-8 that is not", std::string("<r>\xFF</r>"), kBadArgument, kBadArgument},
      {"an encoded surrogate", std::string("<r>\xED\xA0\x80</r>"), kBadArgument, kBadArgument},
      {"no value", FB::variant(), "Invalid argument conversion from empty to std::wstring at index 2",
       "Invalid argument conversion from empty to std::wstring at index 2"},
      {"a list", FB::VariantList{"<r/>"}, "Invalid argument conversion from FB::VariantList to std::wstring at index 2",
       "Invalid argument conversion from FB::VariantList to std::wstring at index 2"},
      // Wide text is made UTF-8 only once the session is found.
      {"a lone surrogate", loneSurrogate, "bad conversion", unknownSession},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* method : {"SignXML", "VerifyXML"}) {
      EXPECT_EQ(failureOf(method, {id, c.document}), c.known) << method;
      EXPECT_EQ(failureOf(method, {"no such session", c.document}), c.unknown) << method;
    }
  }
  EXPECT_EQ(failureOf("SignXML", {id}), "Error: Argument 2 is not optional.");
}

TEST_F(PageTextTest, OtherValuesAreReadAsTheirText) {
  const std::string id = openSession();
  for (const FB::variant& document : {FB::variant(5), FB::variant(true), FB::variant(1.5)}) {
    SCOPED_TRACE(document.get_type_name());
    EXPECT_NE(failureOf("SignXML", {id, document}).find(" 270 : xmlReadMemory"), std::string::npos);
    EXPECT_NE(failureOf("VerifyXML", {id, document}).find(" 110 : xmlReadMemory"), std::string::npos);
  }
}

}  // namespace
