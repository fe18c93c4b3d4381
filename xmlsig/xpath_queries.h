// XPath on a document, without namespace prefixes: the expressions select
// namespaced nodes by local-name() and namespace-uri().
#pragma once

#include <string>

#include "xmlsig/xml_handles.h"

// EvalXPath evaluates `expression` on the whole document. A failed
// evaluation gives an empty handle, which callers treat as no nodes. Throws
// ArdelLibXml2Exception (34, "xmlXPathNewContext") when no context can be
// made.
XPathObjPtr EvalXPath(const char* expression, DocObjPtr& document);

// RemoveNodesByXPath unlinks and frees every node the expression selects,
// each together with its subtree; a selected node inside another goes with it.
void RemoveNodesByXPath(const char* expression, DocObjPtr& document);

// GetXPathContent reads the text content of the single node `result` holds
// into `value`. It answers the empty text then; with no node, several nodes
// or no content, `value` stays empty and it answers `elementName` followed
// by " is undefined. ".
std::wstring GetXPathContent(XPathObjPtr& result, std::string& value, const std::wstring& elementName);

// GetXPathAttribute does the same for the attribute `name` of that node.
std::wstring GetXPathAttribute(XPathObjPtr& result, const char* name, std::string& value,
                               const std::wstring& elementName);
