// The nodes of a document in document order, as the XPath "//." step goes
// through them: without the document node itself, attributes and namespace
// nodes, never into the document type declaration, and never into an entity
// reference (whose child is its entity's declaration).
#pragma once

#include <libxml/tree.h>

namespace xml_signature {

// NextInDocumentOrder: the node after `node` (the document itself to begin
// with) within `document`, null after the last. The steps are libxml2's own
// for the descendant axis, so that a walk meets exactly what its XPath
// selections meet.
inline xmlNodePtr NextInDocumentOrder(xmlDoc& document, xmlNodePtr node) {
  const xmlNodePtr top = reinterpret_cast<xmlNodePtr>(&document);
  if (node->type == XML_NAMESPACE_DECL) return nullptr;
  if (node->children != nullptr && node->children->type != XML_ENTITY_DECL) {
    node = node->children;
    if (node->type != XML_DTD_NODE) return node;
  }
  if (node == top) return nullptr;
  while (node->next != nullptr) {
    node = node->next;
    if (node->type != XML_ENTITY_DECL && node->type != XML_DTD_NODE) return node;
  }
  for (node = node->parent; node != nullptr && node != top; node = node->parent) {
    if (node->next != nullptr) return node->next;
  }
  return nullptr;
}

// IsXPathNode: whether XPath's node() test takes the node. An entity
// reference is passed through but never selected.
inline bool IsXPathNode(const xmlNode& node) {
  switch (node.type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
      return true;
    default:
      return false;
  }
}

// ForEachInDocumentOrder calls `visit` with every node "//." selects but
// the document itself. The walk is iterative: a tree may be as deep as the
// parser allows.
template <typename Visit>
void ForEachInDocumentOrder(xmlDoc& document, Visit&& visit) {
  xmlNodePtr node = reinterpret_cast<xmlNodePtr>(&document);
  while ((node = NextInDocumentOrder(document, node)) != nullptr) {
    if (IsXPathNode(*node)) visit(node);
  }
}

}  // namespace xml_signature
