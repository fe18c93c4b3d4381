// XmlParserGuard: the library set up, and silent, for one XML operation. The
// library's own error output would go to the host's console or a message
// box; its errors reach the page through ArdelLibXml2Exception instead,
// which reads the library's last error while the guard still lives.
#pragma once

#include <libxml/xmlerror.h>

class XmlParserGuard {
 public:
  XmlParserGuard();
  ~XmlParserGuard();
  XmlParserGuard(const XmlParserGuard&) = delete;
  XmlParserGuard& operator=(const XmlParserGuard&) = delete;
};

// The error handlers the guard installs; both do nothing.
void IgnoreXmlGenericError(void* context, const char* format, ...);
void IgnoreXmlStructuredError(void* userData, xmlErrorPtr error);
