// The signed document is written as xmlDocDumpMemory writes it, in every
// encoding a document may declare, long ones written in many pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xmlsig/document_output.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xml_corpus.h"

namespace {

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::vector<NamedDocument> Documents() {
  std::vector<NamedDocument> documents = XmlFuzzSeeds();
  const std::string declared = "<?xml version=\"1.0\" encoding=\"";
  const std::vector<NamedDocument> encodings = {
      {"undeclared", "<r a=\"значение &amp; &quot;\">Подпись &#x1D11E; &lt;</r>"},
      {"UTF-8", declared + "UTF-8\"?><r a=\"значение\">Подпись &#x1D11E;<!--к--><?p и?></r>"},
      {"windows-1251", declared + "windows-1251\"?><r a=\"&#x416;\">Подпись &#x410; &#x1D11E;</r>"},
      {"ISO-8859-1", declared + "ISO-8859-1\"?><r a=\"&#x416;\">&#xE9;&#x416;</r>"},
      {"KOI8-R", declared + "KOI8-R\"?><r>&#x416;&#x2603;</r>"},
      {"long windows-1251", declared + "windows-1251\"?><r>" + Repeated("<e a=\"&#x416;\">&#x410;&#x1D11E;</e>", 5000) + "</r>"},
      {"long UTF-8", "<r>" + Repeated("<e a=\"ж\">Подпись</e>", 5000) + "</r>"},
  };
  documents.insert(documents.end(), encodings.begin(), encodings.end());
  return documents;
}

class DocumentOutputTest : public testing::TestWithParam<NamedDocument> {};

TEST_P(DocumentOutputTest, IsWhatTheLibraryDumps) {
  const XmlParserGuard guard;
  const DocObjPtr document = xml_signature::ReadDocument(GetParam().text);
  if (!document) GTEST_SKIP() << "not a document";
  xmlChar* bytes = nullptr;
  int length = 0;
  xmlDocDumpMemory(document.get(), &bytes, &length);
  const CharObjPtr dumped(bytes, length);
  ASSERT_TRUE(dumped);
  EXPECT_EQ(xml_signature::SerialisedDocument(*document, 1),
            std::string(reinterpret_cast<const char*>(dumped.get()), static_cast<size_t>(dumped.size())));
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentOutputTest, testing::ValuesIn(Documents()),
                         [](const testing::TestParamInfo<NamedDocument>& info) { return TestNameOf(info.param); });

}  // namespace
