// What a parsed document's entity references stand for, counted without
// writing them out.
#include <gtest/gtest.h>

#include "xmlsig/entity_expansion.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"

namespace {

// An entity `a` of ten characters, then `extra` declarations.
std::string Declaring(const std::string& extra = "") {
  return "<!DOCTYPE r [<!ENTITY a \"0123456789\">" + extra + "]>";
}

std::string NestedAround(const std::string& inner, int depth) {
  std::string opening, closing;
  for (int i = 0; i < depth; ++i) {
    opening += "<n>";
    closing += "</n>";
  }
  return opening + inner + closing;
}

TEST(EntityExpansionTest, CountsEveryReferenceWithTheWholeTextOfItsEntity) {
  const struct {
    const char* what;
    std::string document;
    uint64_t expansion;
  } cases[] = {
      {"no entity", "<r a=\"x\">y</r>", 0},
      {"declared, not referenced", Declaring() + "<r v=\"x\">y</r>", 0},
      {"in an attribute, each time", Declaring() + "<r v=\"&a;-&a;&a;\"/>", 30},
      {"in content and in a child's attributes", Declaring() + "<r>&a;<e v=\"&a;\" w=\"&a;\">&a;</e></r>", 40},
      // b is its own six characters and twice a, every time.
      {"nested", Declaring("<!ENTITY b \"&a;&a;\">") + "<r v=\"&b;\">&b;</r>", 2 * (6 + 20)},
      // e is twelve characters and a, in an attribute of an element of its own.
      {"in an attribute inside an entity", Declaring("<!ENTITY e \"<x v='&a;'/>\">") + "<r>&e;&e;</r>", 2 * (12 + 10)},
      {"deep in the tree", Declaring() + "<r>" + NestedAround("<e v=\"&a;\"/>", 200) + "&a;</r>", 20},
      {"predefined and character references", "<r v=\"&lt;&#38;&amp;\">&gt;&#60;</r>", 0},
      {"external entity, never loaded", "<!DOCTYPE r [<!ENTITY x SYSTEM \"x.xml\">]><r>&x;</r>", 0},
  };
  const XmlParserGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DocObjPtr document = xml_signature::ReadDocument(c.document);
    ASSERT_TRUE(document);
    EXPECT_EQ(xml_signature::EntityExpansionOf(*document), c.expansion);
  }
}

}  // namespace
