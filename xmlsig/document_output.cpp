#include "xmlsig/document_output.h"

#include <libxml/xmlsave.h>

#include <memory>
#include <new>

#include "common/ardel_exception.h"

namespace xml_signature {

namespace {

struct Output {
  std::string text;
  bool outOfMemory = false;
};

// Called by the library with each piece it has written; an exception must
// not pass through it.
int AppendPiece(void* context, const char* bytes, int length) {
  auto& output = *static_cast<Output*>(context);
  try {
    output.text.append(bytes, static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    output.outOfMemory = true;
    return -1;
  }
  return length;
}

void CloseSaving(xmlSaveCtxt* saving) { xmlSaveClose(saving); }

}  // namespace

std::string SerialisedDocument(xmlDoc& document, int failureLine) {
  Output output;
  // The settings xmlDocDumpMemory saves with: the document's own encoding,
  // written as XML, not formatted.
  std::unique_ptr<xmlSaveCtxt, decltype(&CloseSaving)> saving(
      xmlSaveToIO(&AppendPiece, nullptr, &output, reinterpret_cast<const char*>(document.encoding), XML_SAVE_AS_XML),
      &CloseSaving);
  if (!saving) throw ArdelLibXml2Exception(failureLine, "xmlDocDumpMemory");
  xmlSaveDoc(saving.get(), &document);
  saving.reset();  // writes out what is left
  if (output.outOfMemory) throw std::bad_alloc();
  return std::move(output.text);
}

}  // namespace xml_signature
