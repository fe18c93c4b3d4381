#include "xmlsig/xpath_queries.h"

#include <libxml/xpathInternals.h>

#include <vector>

#include "common/ardel_exception.h"
#include "xmlsig/detached_nodes.h"

namespace {

// The document and namespace entries of a node set are not tree nodes that
// can be unlinked: the first is the document itself, the second are copies
// the result owns.
bool IsRemovable(const xmlNode* node) {
  return node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE &&
         node->type != XML_NAMESPACE_DECL;
}

xmlNodePtr SingleNode(XPathObjPtr& result) {
  if (!result || result->nodesetval == nullptr || result->nodesetval->nodeNr != 1) return nullptr;
  return result->nodesetval->nodeTab[0];
}

// The text of an element whose one child is a text node, as the library
// would give it; null for any other node.
const xmlChar* SoleTextOf(const xmlNode& node) {
  const xmlNode* child = node.children;
  if (node.type != XML_ELEMENT_NODE || child == nullptr || child != node.last) return nullptr;
  if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) return nullptr;
  return child->content != nullptr ? child->content : reinterpret_cast<const xmlChar*>("");
}

// Copies a library text into `value` and answers the reader's result.
std::wstring TakeValue(xmlChar* text, std::string& value, const std::wstring& elementName) {
  const CharObjPtr owned(text);
  if (!owned) return elementName + L" is undefined. ";
  value.assign(reinterpret_cast<const char*>(owned.get()), static_cast<size_t>(owned.size()));
  return std::wstring();
}

}  // namespace

XPathObjPtr EvalXPath(const char* expression, DocObjPtr& document) {
  const CtxtObjPtr context(xmlXPathNewContext(document.get()));
  if (!context) throw ArdelLibXml2Exception(34, "xmlXPathNewContext");
  return XPathObjPtr(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context.get()));
}

void RemoveNodesByXPath(const char* expression, DocObjPtr& document) {
  XPathObjPtr result = EvalXPath(expression, document);
  if (!result || result->nodesetval == nullptr) return;
  xmlNodeSetPtr nodes = result->nodesetval;
  // A node with a selected ancestor goes with that ancestor's subtree. All
  // of this is decided before anything is freed, and every entry freed is
  // cleared, so that releasing the result touches no freed node.
  std::vector<xmlNodePtr> removable;
  for (int32_t i = 0; i < nodes->nodeNr; ++i) {
    if (nodes->nodeTab[i] == nullptr || !IsRemovable(nodes->nodeTab[i])) continue;
    removable.push_back(nodes->nodeTab[i]);
    nodes->nodeTab[i] = nullptr;
  }
  for (xmlNodePtr node : xml_signature::OutermostOf(removable)) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
  }
}

std::wstring GetXPathContent(XPathObjPtr& result, std::string& value, const std::wstring& elementName) {
  value.clear();
  xmlNodePtr node = SingleNode(result);
  if (node == nullptr) return elementName + L" is undefined. ";
  // A digest value holds the whole document: read in place, not through
  // the library's copy of it.
  if (const xmlChar* text = SoleTextOf(*node)) {
    value.assign(reinterpret_cast<const char*>(text));
    return std::wstring();
  }
  return TakeValue(xmlNodeGetContent(node), value, elementName);
}

std::wstring GetXPathAttribute(XPathObjPtr& result, const char* name, std::string& value,
                               const std::wstring& elementName) {
  value.clear();
  xmlNodePtr node = SingleNode(result);
  if (node == nullptr) return elementName + L" is undefined. ";
  return TakeValue(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)), value, elementName);
}
