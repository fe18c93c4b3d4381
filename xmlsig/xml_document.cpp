#include "xmlsig/xml_document.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <limits>

#include "common/ardel_exception.h"
#include "common/base64.h"
#include "common/text_conversion.h"
#include "xmlsig/detached_nodes.h"
#include "xmlsig/entity_expansion.h"

namespace xml_signature {

namespace {

// NONET is ours: without NOENT and DTDLOAD the parser reads no external
// DTD or entity anyway, and with it nothing can reach the network either.
constexpr int kParseOptions = XML_PARSE_NOWARNING | XML_PARSE_PEDANTIC | XML_PARSE_NOBLANKS | XML_PARSE_NONET;

}  // namespace

DocObjPtr ReadDocument(const std::string& utf8) {
  // The library counts in int: a longer text would be cut short.
  if (utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return DocObjPtr(nullptr);
  return DocObjPtr(xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr, kParseOptions));
}

DocObjPtr ParseDocument(const std::string& utf8, int failureLine) {
  DocObjPtr document = ReadDocument(utf8);
  if (!document) throw ArdelLibXml2Exception(failureLine, "xmlReadMemory");
  // Before anything writes the references out in full.
  RequireModestEntityExpansion(*document, utf8.size());
  return document;
}

DocObjPtr ParseDocument(const DocumentText& text, int failureLine) {
  if (text.utf8() != nullptr) return ParseDocument(*text.utf8(), failureLine);
  return ParseDocument(WideToUtf8(*text.wide()), failureLine);
}

DocObjPtr NewDocumentBeside(const xmlDoc& source, int failureLine) {
  DocObjPtr document(xmlNewDoc(source.version));
  if (!document) throw ArdelLibXml2Exception(failureLine, "xmlNewDoc");
  // Freeing a moved node releases its names through its new document's
  // dictionary; a document without the one they came from would free them.
  if (source.dict != nullptr) {
    document->dict = source.dict;
    xmlDictReference(document->dict);
  }
  return document;
}

CharObjPtr ExclusiveCanonicalForm(xmlDoc& document, int failureLine) {
  xmlChar* text = nullptr;
  const int length = xmlC14NDocDumpMemory(&document, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &text);
  CharObjPtr canonical(text, length);
  // An empty digest would match any other document the library refuses.
  if (!canonical || canonical.size() < 0) throw ArdelLibXml2Exception(failureLine, "xmlC14NDocDumpMemory");
  return canonical;
}

std::string DigestValueWithout(xmlDoc& document, const std::vector<xmlNodePtr>& leftOut, int failureLine) {
  const DetachedNodes detached(leftOut);
  const CharObjPtr canonical = ExclusiveCanonicalForm(document, failureLine);
  return Base64Encode(canonical.get(), canonical.size());
}

}  // namespace xml_signature
