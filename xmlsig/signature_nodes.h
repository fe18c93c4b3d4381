// The nodes of a document that signing and verifying work on, found in one
// walk of its tree.
#pragma once

#include <libxml/tree.h>

#include <vector>

namespace xml_signature {

// All in document order.
struct SignatureNodes {
  // Every element named Signature in the XML Signature namespace, whatever
  // its prefix and wherever it stands, one inside another included.
  std::vector<xmlNodePtr> signatures;
  // The text and CDATA children of every such SignatureValue element.
  std::vector<xmlNodePtr> signatureValueTexts;
  // Every text or CDATA node outside all signatures that is empty or holds
  // only blanks, tabs, carriage returns and line feeds.
  std::vector<xmlNodePtr> whitespaceTexts;
};

SignatureNodes FindSignatureNodes(xmlDoc& document);

}  // namespace xml_signature
