#include "browser.h"

#include <cstring>
#include <new>

namespace npapi {

namespace {
NPNetscapeFuncs g_browser{};
}

bool HasEveryCall(const NPNetscapeFuncs& functions) {
  return functions.memalloc && functions.memfree && functions.getvalue && functions.getstringidentifier &&
         functions.getintidentifier && functions.utf8fromidentifier && functions.createobject &&
         functions.retainobject && functions.releaseobject && functions.invoke && functions.invokeDefault &&
         functions.getproperty && functions.setproperty && functions.hasproperty && functions.hasmethod &&
         functions.releasevariantvalue && functions.setexception && functions.pluginthreadasynccall;
}

void KeepBrowser(const NPNetscapeFuncs& functions) { g_browser = functions; }

const NPNetscapeFuncs& Browser() { return g_browser; }

std::string NameOf(NPIdentifier name) {
  NPUTF8* text = g_browser.utf8fromidentifier(name);
  // An identifier without text, such as an integer one, gives an empty name.
  if (!text) return std::string();
  std::string result(text);
  g_browser.memfree(text);
  return result;
}

NPVariant TextVariant(const std::string& text) {
  // The terminator is copied but not counted: "abc" takes 4 bytes and gets length 3.
  auto* copy = static_cast<NPUTF8*>(g_browser.memalloc(static_cast<uint32_t>(text.size() + 1)));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  NPVariant variant{};
  variant.type = NPVariantType_String;
  variant.value.stringValue = NPString{copy, static_cast<uint32_t>(text.size())};
  return variant;
}

// Takes over the caller's reference and adds none.
NPVariant ObjectVariant(NPObject* object) {
  NPVariant variant{};
  variant.type = NPVariantType_Object;
  variant.value.objectValue = object;
  return variant;
}

ObjectHandle Retained(NPObject* object) { return ObjectHandle(g_browser.retainobject(object)); }

}  // namespace npapi
