/*
 * Sets the library up with both error channels silenced, and cleans up its global state at the
 * end.
 */
#include "xmlsig/xml_parser_guard.h"

#include <libxml/parser.h>

XmlParserGuard::XmlParserGuard() {
  xmlInitParser();
  // A null handler would restore the default one, which prints to stderr.
  xmlSetGenericErrorFunc(nullptr, &IgnoreXmlGenericError);
  xmlSetStructuredErrorFunc(nullptr, &IgnoreXmlStructuredError);
}

XmlParserGuard::~XmlParserGuard() { xmlCleanupParser(); }

void IgnoreXmlGenericError(void*, const char*, ...) {}

void IgnoreXmlStructuredError(void*, xmlErrorPtr) {}
