// The one walk of the tree against the XPath selections it replaces: the
// same nodes in the same order, on every seed of the XML signature fuzz
// target and on documents made to catch the walk out; and the digest value
// that leaves nodes out for a while against the one that removed them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ardel_exception.h"
#include "common/base64.h"
#include "xmlsig/detached_nodes.h"
#include "xmlsig/document_order.h"
#include "xmlsig/signature_nodes.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xmlsig/xpath_queries.h"
#include "xml_corpus.h"

namespace {

// The selections the walk stands in for, as they were written.
constexpr char kEveryNode[] = "(//.)";
// Matches on local name and namespace URI, so the prefix plays no part: an x:Signature bound to
// this URI is selected, while ds:signature or a Signature in no namespace is not.
constexpr char kSignatureSelection[] =
    "(//.) [ ( local-name()='Signature' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#')]";
// The final text() step takes only direct children of the element, CDATA sections included.
// QUJD<!--c-->REVG therefore gives two nodes, not one joined string.
constexpr char kSignatureValueTextSelection[] =
    "(//.) [ ( local-name()='SignatureValue' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#')]/text()";
// normalize-space strips space, tab, CR and LF only, so a text holding U+00A0 does not count as
// blank, while an empty CDATA section does.
constexpr char kWhitespaceTextSelection[] = "(//.) [ self::text()[normalize-space(.) = ''] ]";

constexpr char kDs[] = "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"";

// Each entry is a test name and its XML. In "namespaces redeclared", seven elements have the local
// name Signature but only four are in the signature namespace; a walk comparing prefixes or names
// alone would pick the wrong ones.
std::vector<NamedDocument> CraftedDocuments() {
  const std::string ds = kDs;
  return {
      {"comments and processing instructions everywhere",
       "<?first?><!--before--><r><!--in--><?pi data?><?Signature pi?><ds:Signature " + ds +
           "><!-- sig --><?in-signature?><ds:SignatureValue>QUJD<!--c-->REVG<?p?></ds:SignatureValue>"
           "</ds:Signature></r><!--after--><?last?>"},
      {"namespaces redeclared",
       "<r " + ds + "><ds:Signature/><a xmlns:ds=\"urn:other\"><ds:Signature><ds:SignatureValue>x"
           "</ds:SignatureValue></ds:Signature><b xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:Signature/>"
           "</b></a><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>dg==</SignatureValue>"
           "<c xmlns=\"\"><Signature/></c></Signature><x:Signature xmlns:x=\"http://www.w3.org/2000/09/xmldsig#\"/>"
           "<Signature/><ds:signature/></r>"},
      {"attributes named like the elements",
       "<r Signature=\"a\" " + ds + " ds:Signature=\"b\"><e ds:SignatureValue=\"c\" SignatureValue=\" \"/>"
           "<ds:SignatureValue ds:Signature=\"d\"> </ds:SignatureValue></r>"},
      {"entity references",
       "<?pi before the type?><!DOCTYPE r [<!ENTITY blank \"  \"><!ENTITY sig '<ds:Signature " + ds +
           "><ds:SignatureValue>e</ds:SignatureValue></ds:Signature>'><!ELEMENT r ANY><!ATTLIST r a CDATA 'v'>]>"
           "<r>&blank;<e>&sig;</e>&sig; <ds:Signature " + ds + ">&blank;<ds:SignatureValue>&blank;f"
           "</ds:SignatureValue></ds:Signature>&#32;</r>"},
      {"existing signatures, nested, with whitespace in and around them",
       "<r xml:space=\"preserve\"> <a> </a><b>\t\r\n</b><ds:Signature " + ds +
           "> <ds:SignedInfo> </ds:SignedInfo><ds:SignatureValue> <![CDATA[ ]]>QQ==<![CDATA[]]></ds:SignatureValue>"
           "<ds:Signature><ds:SignatureValue>Qg==<ds:SignatureValue>Qw==</ds:SignatureValue> </ds:SignatureValue>"
           "</ds:Signature></ds:Signature><c><![CDATA[  ]]></c><d>\xC2\xA0</d><e>text <f/> </e> </r>"},
      {"a signature as the root", "<ds:Signature " + ds + "><ds:SignatureValue>QQ==</ds:SignatureValue> </ds:Signature>"},
      {"one element", "<r/>"},
  };
}

// Copies the node pointers out before the XPath result is released; the nodes themselves belong to
// the document. An empty selection can come back with a null node set, which is read as no nodes.
std::vector<xmlNodePtr> Selected(const char* expression, DocObjPtr& document) {
  const XPathObjPtr result = EvalXPath(expression, document);
  if (!result || result->nodesetval == nullptr) return {};
  return std::vector<xmlNodePtr>(result->nodesetval->nodeTab, result->nodesetval->nodeTab + result->nodesetval->nodeNr);
}

std::vector<xmlNodePtr> Walked(xmlDoc& document) {
  std::vector<xmlNodePtr> nodes{reinterpret_cast<xmlNodePtr>(&document)};  // "//." starts with the document
  xml_signature::ForEachInDocumentOrder(document, [&nodes](xmlNodePtr node) { nodes.push_back(node); });
  return nodes;
}

std::string Serialised(xmlDoc& document) {
  xmlChar* bytes = nullptr;
  int length = 0;
  xmlDocDumpMemory(&document, &bytes, &length);
  const CharObjPtr text(bytes, length);
  return std::string(reinterpret_cast<const char*>(text.get()), static_cast<size_t>(text.size()));
}

// The digest value, or nothing when the library refuses to canonicalise.
template <typename Digest>
std::optional<std::string> DigestOrRefusal(Digest&& digest) {
  // Only the library's own exception becomes an empty optional; any other exception still fails
  // the test.
  try {
    return digest();
  } catch (const ArdelLibXml2Exception&) {
    return std::nullopt;
  }
}

class SignatureNodesTest : public testing::TestWithParam<NamedDocument> {
 protected:
  DocObjPtr parsed() {
    return xml_signature::ReadDocument(GetParam().text);
  }

  // As a fixture member it is built before the test body and outlives the documents parsed there.
  XmlParserGuard guard;
};

TEST_P(SignatureNodesTest, WalkSelectsWhatTheXPathSelectionsSelect) {
  DocObjPtr document = parsed();
  if (!document) GTEST_SKIP() << "not a document";
  // Pointers are compared, so a skipped, repeated or misplaced node fails even when its content
  // looks the same.
  EXPECT_EQ(Walked(*document), Selected(kEveryNode, document));

  const xml_signature::SignatureNodes nodes = xml_signature::FindSignatureNodes(*document);
  EXPECT_EQ(nodes.signatures, Selected(kSignatureSelection, document));
  EXPECT_EQ(nodes.signatureValueTexts, Selected(kSignatureValueTextSelection, document));
  // The whitespace selection was made once the signatures were gone.
  RemoveNodesByXPath(kSignatureSelection, document);
  // Blank texts inside a signature left with it, so the walk must not have listed them. With a
  // signature as the root, the blank after SignatureValue lies inside it and the expected list is
  // empty.
  EXPECT_EQ(nodes.whitespaceTexts, Selected(kWhitespaceTextSelection, document));
}

TEST_P(SignatureNodesTest, DigestLeavingNodesOutForAWhileIsTheDigestOfTheDocumentWithoutThem) {
  DocObjPtr document = parsed();
  if (!document) GTEST_SKIP() << "not a document";
  const std::string before = Serialised(*document);
  const xml_signature::SignatureNodes nodes = xml_signature::FindSignatureNodes(*document);
  // A signature nested in another leaves with the outer one, so only the outer one is listed. The
  // whitespace texts lie outside signatures, so no listed node sits within another.
  std::vector<xmlNodePtr> leftOut = xml_signature::OutermostOf(nodes.signatures);
  leftOut.insert(leftOut.end(), nodes.whitespaceTexts.begin(), nodes.whitespaceTexts.end());
  const auto digest = DigestOrRefusal([&] { return xml_signature::DigestValueWithout(*document, leftOut, 1); });
  // Reached after a refusal too, so the document must also be restored when canonicalisation
  // throws.
  EXPECT_EQ(Serialised(*document), before) << "the document is not as it was";
  EXPECT_EQ(Walked(*document), Selected(kEveryNode, document));

  // Lasting removal comes after the checks above, because leftOut points into this tree.
  RemoveNodesByXPath(kSignatureSelection, document);
  RemoveNodesByXPath(kWhitespaceTextSelection, document);
  // The expected value is the base64 of the canonical bytes themselves, with no hashing step
  // between.
  const auto removed = DigestOrRefusal([&] {
    const CharObjPtr canonical = xml_signature::ExclusiveCanonicalForm(*document, 1);
    return Base64Encode(canonical.get(), canonical.size());
  });
  // Two refusals compare equal, so one way may refuse only if the other does.
  EXPECT_EQ(digest, removed);
}

std::string NameOf(const testing::TestParamInfo<NamedDocument>& info) { return TestNameOf(info.param); }

// The prefixes keep seed names apart from crafted ones, but names within one suite must still
// differ after punctuation becomes underscores.
INSTANTIATE_TEST_SUITE_P(FuzzSeeds, SignatureNodesTest, testing::ValuesIn(XmlFuzzSeeds()), NameOf);
INSTANTIATE_TEST_SUITE_P(Crafted, SignatureNodesTest, testing::ValuesIn(CraftedDocuments()), NameOf);

// The root's children are "a", a CDATA blank, "b", e and a blank. Taking out the second and last
// leaves "a" beside "b", where libxml2's usual sibling insertion could merge texts and free a
// node.
TEST(DetachedNodesTest, PutsBackTextNodesBesideTextWithoutMergingThem) {
  const XmlParserGuard guard;
  DocObjPtr document = xml_signature::ReadDocument("<r>a<![CDATA[ ]]>b<e/> </r>");
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  const std::vector<xmlNodePtr> before = Walked(*document);
  {
    // The nodes stay out while this object lives; the end of the block puts them back.
    const xml_signature::DetachedNodes detached({root->children->next, root->last});
    EXPECT_EQ(Serialised(*document), "<?xml version=\"1.0\"?>\n<r>ab<e/></r>\n");
  }
  EXPECT_EQ(Walked(*document), before);
  // Follows the prev links from the last child, which a forward walk could leave unchecked.
  // Skipping the document and root in before leaves the five children to compare.
  std::vector<xmlNodePtr> backwards;
  for (xmlNodePtr child = root->last; child != nullptr; child = child->prev) backwards.insert(backwards.begin(), child);
  EXPECT_EQ(backwards, std::vector<xmlNodePtr>(before.begin() + 2, before.end()));
}

}  // namespace
