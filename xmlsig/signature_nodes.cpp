/*
 * Sorts the nodes of a parsed tree into three lists in a single walk, leaving the tree unchanged.
 * The lists hold bare pointers into the document, so they must not be used once it or a listed
 * node is freed. Signer and verifier both choose what the digest omits from them, which keeps
 * their digest values comparable.
 */
#include "xmlsig/signature_nodes.h"

#include "xmlsig/document_order.h"
#include "xmlsig/xml_signature_format.h"

namespace xml_signature {

namespace {

// An element in no namespace has a null ns, so that is tested before href is read.
bool IsSignatureElementNamed(const xmlNode& node, const char* name) {
  return node.type == XML_ELEMENT_NODE && xmlStrEqual(node.name, reinterpret_cast<const xmlChar*>(name)) &&
         node.ns != nullptr && xmlStrEqual(node.ns->href, reinterpret_cast<const xmlChar*>(kNamespace));
}

bool IsText(const xmlNode& node) { return node.type == XML_TEXT_NODE || node.type == XML_CDATA_SECTION_NODE; }

// The blanks XPath's normalize-space() takes away.
bool IsWhitespaceOnly(const xmlChar* text) {
  if (text == nullptr) return true;
  for (; *text != 0; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  }
  return true;
}

bool IsInsideSignature(const xmlNode& node) {
  for (const xmlNode* parent = node.parent; parent != nullptr; parent = parent->parent) {
    if (IsSignatureElementNamed(*parent, "Signature")) return true;
  }
  return false;
}

}  // namespace

SignatureNodes FindSignatureNodes(xmlDoc& document) {
  SignatureNodes found;
  ForEachInDocumentOrder(document, [&found](xmlNodePtr node) {
    if (IsSignatureElementNamed(*node, "Signature")) {
      found.signatures.push_back(node);
    } else if (IsText(*node)) {
      // A SignatureValue outside any Signature counts too; its blank text then lands in both
      // lists.
      if (node->parent != nullptr && IsSignatureElementNamed(*node->parent, "SignatureValue")) {
        found.signatureValueTexts.push_back(node);
      }
      // Whitespace is rare once the parser has dropped indentation, so the
      // ancestors are asked only then.
      if (IsWhitespaceOnly(node->content) && !IsInsideSignature(*node)) found.whitespaceTexts.push_back(node);
    }
  });
  return found;
}

}  // namespace xml_signature
