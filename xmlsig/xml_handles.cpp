/*
 * Binds each handle type to the libxml2 function that frees its object. CharObjPtr also carries a
 * byte length, which both resets change together with the text.
 */
#include "xmlsig/xml_handles.h"

#include <cstring>

namespace {

void ReleaseXPathObject(xmlXPathObjectPtr object) {
  if (object != nullptr) xmlXPathFreeObject(object);
}

void ReleaseXPathContext(xmlXPathContextPtr context) {
  if (context != nullptr) xmlXPathFreeContext(context);
}

void ReleaseDocument(xmlDocPtr document) {
  if (document != nullptr) xmlFreeDoc(document);
}

void ReleaseText(xmlChar* text) {
  if (text != nullptr) xmlFree(text);
}

}  // namespace

XPathObjPtr::XPathObjPtr(xmlXPathObjectPtr object) : CSmartDataPtr(object, &ReleaseXPathObject) {}

CtxtObjPtr::CtxtObjPtr(xmlXPathContextPtr context) : CSmartDataPtr(context, &ReleaseXPathContext) {}

DocObjPtr::DocObjPtr(xmlDocPtr document) : CSmartDataPtr(document, &ReleaseDocument) {}

// The length is kept as given, so a failed call's -1 still shows in size().
CharObjPtr::CharObjPtr(xmlChar* text, int32_t length) : CSmartDataPtr(text, &ReleaseText), m_length(length) {}

// Counts bytes, not characters: two Cyrillic letters in UTF-8 give 4. A null text gives 0.
CharObjPtr::CharObjPtr(xmlChar* text)
    : CharObjPtr(text, text != nullptr ? static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(text))) : 0) {}

void CharObjPtr::reset(xmlChar* text, int32_t length) {
  m_length = length;
  CSmartDataPtr::reset(text);
}

void CharObjPtr::reset() {
  CSmartDataPtr::reset();
  m_length = 0;
}
