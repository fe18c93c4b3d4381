// The XPath layer on its own: what the two readers make of a selection, and
// removals of nested selections.
#include <gtest/gtest.h>

#include <libxml/c14n.h>

#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xmlsig/xpath_queries.h"

namespace {

// Each test gets a freshly parsed document, so the removals of one test don't show in the next.
class XPathQueriesTest : public testing::Test {
 protected:
  std::string canonical() {
    const CharObjPtr text = xml_signature::ExclusiveCanonicalForm(*document, 1);
    return std::string(reinterpret_cast<const char*>(text.get()), static_cast<size_t>(text.size()));
  }

  // Declared before the document, so it is built first and destroyed last: the tree is freed
  // before the guard cleans up the library.
  XmlParserGuard guard;
  DocObjPtr document = xml_signature::ParseDocument(
      R"(<r xmlns:p="urn:p"><e/><two/><two/><m>a<i>b<j>c</j></i>d</m><t at="v" empty=""/><p:n>x</p:n></r>)", 1);
};

// Only a selection of exactly one node is readable: none, two, a number, a string and a malformed
// expression all give the same answer. An attribute that is there but empty succeeds, while a
// missing one fails. The document's own prefix p is not bound for queries, so //p:n fails where
// the local-name() and namespace-uri() form finds the node.
TEST_F(XPathQueriesTest, ReadersNeedExactlyOneNode) {
  const struct {
    const char* expression;
    const char* attribute;  // null: the text content
    std::wstring answer;
    std::string value;
  } cases[] = {
      {"/r/e", nullptr, L"", ""},
      {"/r/m", nullptr, L"", "abcd"},
      {"/r/t/@at", nullptr, L"", "v"},
      {"/r/*[local-name()='n' and namespace-uri()='urn:p']", nullptr, L"", "x"},
      {"/r/t", "at", L"", "v"},
      {"/r/t", "empty", L"", ""},
      {"/r/t", "missing", L"Elem is undefined. ", ""},
      {"/r/none", nullptr, L"Elem is undefined. ", ""},
      {"/r/two", nullptr, L"Elem is undefined. ", ""},
      {"/r/two", "at", L"Elem is undefined. ", ""},
      {"count(/r/*)", nullptr, L"Elem is undefined. ", ""},
      {"string(/r/m)", nullptr, L"Elem is undefined. ", ""},
      {"//p:n", nullptr, L"Elem is undefined. ", ""},
      {"/r/[", nullptr, L"Elem is undefined. ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + (c.attribute ? std::string(" @") + c.attribute : ""));
    XPathObjPtr result = EvalXPath(c.expression, document);
    // Starts non-empty to show that a failed read clears the value.
    std::string value = "stale";
    const std::wstring answer = c.attribute ? GetXPathAttribute(result, c.attribute, value, L"Elem")
                                            : GetXPathContent(result, value, L"Elem");
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(XPathQueriesTest, RemovalTakesNestedSelectionsWithTheirAncestor) {
  // Removing m already takes i, j and the text of j, which are selected as well, so this fails if
  // a removal touches a node freed with its ancestor.
  RemoveNodesByXPath("//m | //i | //j | //j/text() | /r/two[1] | //t/@at", document);
  // The canonical form writes empty elements as tag pairs and moves xmlns:p to p:n, the first
  // element to use it; neither change comes from the removal.
  EXPECT_EQ(canonical(), R"(<r><e></e><two></two><t empty=""></t><p:n xmlns:p="urn:p">x</p:n></r>)");
  // An empty selection, a number and a malformed expression each leave the tree as it was.
  RemoveNodesByXPath("//nothing", document);
  RemoveNodesByXPath("count(//*)", document);
  RemoveNodesByXPath("/r/[", document);
  EXPECT_EQ(canonical(), R"(<r><e></e><two></two><t empty=""></t><p:n xmlns:p="urn:p">x</p:n></r>)");
}

TEST_F(XPathQueriesTest, NamespaceAndDocumentNodesAreNotRemoved) {
  // Of the three kinds selected, only the element e goes.
  RemoveNodesByXPath("/ | //namespace::* | //e", document);
  EXPECT_EQ(canonical(), R"(<r><two></two><two></two><m>a<i>b<j>c</j></i>d</m><t at="v" empty=""></t><p:n xmlns:p="urn:p">x</p:n></r>)");
}

}  // namespace
