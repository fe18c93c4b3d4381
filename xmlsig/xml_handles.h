// Owning handles for the objects libxml2 hands out. Each object goes into its
// handle at once, so that it is released on every path, failures included.
#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdint>
#include <memory>

// CSmartDataPtr owns one library object and releases it with `Release`.
template <typename Object, typename Release = void (*)(Object*)>
class CSmartDataPtr : public std::unique_ptr<Object, Release> {
 public:
  CSmartDataPtr(Object* object, Release release) : std::unique_ptr<Object, Release>(object, release) {}
  CSmartDataPtr(CSmartDataPtr&&) noexcept = default;
  CSmartDataPtr& operator=(CSmartDataPtr&&) noexcept = default;
  virtual ~CSmartDataPtr() = default;
};

// An XPath result.
class XPathObjPtr : public CSmartDataPtr<_xmlXPathObject> {
 public:
  explicit XPathObjPtr(xmlXPathObjectPtr object);
  XPathObjPtr(XPathObjPtr&&) noexcept = default;
  XPathObjPtr& operator=(XPathObjPtr&&) noexcept = default;
  ~XPathObjPtr() override = default;
};

// An XPath evaluation context.
class CtxtObjPtr : public CSmartDataPtr<_xmlXPathContext> {
 public:
  explicit CtxtObjPtr(xmlXPathContextPtr context);
  CtxtObjPtr(CtxtObjPtr&&) noexcept = default;
  CtxtObjPtr& operator=(CtxtObjPtr&&) noexcept = default;
  ~CtxtObjPtr() override = default;
};

// A document with its whole tree.
class DocObjPtr : public CSmartDataPtr<_xmlDoc> {
 public:
  explicit DocObjPtr(xmlDocPtr document);
  DocObjPtr(DocObjPtr&&) noexcept = default;
  DocObjPtr& operator=(DocObjPtr&&) noexcept = default;
  ~DocObjPtr() override = default;
};

// A text the library allocated, with its length in bytes (no NUL counted).
class CharObjPtr : public CSmartDataPtr<unsigned char> {
 public:
  // `length` as the library reported it: -1 for a failed call, with no text.
  CharObjPtr(xmlChar* text, int32_t length);
  // The length is that of the text up to its first NUL.
  explicit CharObjPtr(xmlChar* text);
  CharObjPtr(CharObjPtr&&) noexcept = default;
  CharObjPtr& operator=(CharObjPtr&&) noexcept = default;
  ~CharObjPtr() override = default;

  int32_t size() const { return m_length; }
  void reset(xmlChar* text, int32_t length);
  void reset();

 private:
  int32_t m_length;
};

// Nodes made apart from a document's tree, owned until they are linked in.
using NodeListPtr = std::unique_ptr<xmlNode, decltype(&xmlFreeNodeList)>;
inline NodeListPtr OwnNodeList(xmlNodePtr nodes) { return NodeListPtr(nodes, &xmlFreeNodeList); }
