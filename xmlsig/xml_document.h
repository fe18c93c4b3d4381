// What the signer and the verifier do alike to a document: parse it from
// the page's text, and compute the digest value it should carry.
#pragma once

#include <string>
#include <vector>

#include "xmlsig/document_text.h"
#include "xmlsig/xml_handles.h"

namespace xml_signature {

// ReadDocument parses UTF-8 text; an empty handle when it is no document.
// See ParseDocument.
DocObjPtr ReadDocument(const std::string& utf8);

// ParseDocument parses UTF-8 text; an encoding declaration in it decides how
// the bytes are read. Indentation between elements is dropped. Nothing is
// fetched: no external DTD, no external entity, no network. A text that is
// no document throws ArdelLibXml2Exception (failureLine, "xmlReadMemory");
// one whose entity references stand for far more text than it holds throws
// ArdelException (see RequireModestEntityExpansion).
DocObjPtr ParseDocument(const std::string& utf8, int failureLine);
// The same for the page's text; wide text that is not well formed throws
// std::range_error "bad conversion" (WideToUtf8).
DocObjPtr ParseDocument(const DocumentText& text, int failureLine);

// NewDocumentBeside makes an empty document for nodes moved out of `source`.
// It shares the source's name dictionary, which the moved nodes' texts may
// come from. No document throws ArdelLibXml2Exception (failureLine, "xmlNewDoc").
DocObjPtr NewDocumentBeside(const xmlDoc& source, int failureLine);

// ExclusiveCanonicalForm: the exclusive canonical form 1.0, without
// comments, of the whole document. The library refuses some documents (an
// entity reference, a relative namespace URI): that throws
// ArdelLibXml2Exception (failureLine, "xmlC14NDocDumpMemory").
CharObjPtr ExclusiveCanonicalForm(xmlDoc& document, int failureLine);

// DigestValueWithout: the base64 text of the canonical form of `document`
// without the nodes `leftOut` (none inside another), which are back in it
// afterwards.
std::string DigestValueWithout(xmlDoc& document, const std::vector<xmlNodePtr>& leftOut, int failureLine);

}  // namespace xml_signature
