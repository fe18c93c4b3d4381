// The browser's function table, kept from NP_Initialize, and the small
// helpers every object class needs from it.
#pragma once

#include <npapi_types.h>

#include <memory>
#include <new>
#include <string>

namespace npapi {

// HasEveryCall tells whether the table has every function this binding
// calls; KeepBrowser keeps a copy of a table that has.
bool HasEveryCall(const NPNetscapeFuncs& functions);
void KeepBrowser(const NPNetscapeFuncs& functions);
const NPNetscapeFuncs& Browser();

std::string NameOf(NPIdentifier name);
// Text in memory the browser frees with the variant.
NPVariant TextVariant(const std::string& text);
NPVariant ObjectVariant(NPObject* object);

struct ObjectReleaser {
  void operator()(NPObject* object) const { Browser().releaseobject(object); }
};
using ObjectHandle = std::unique_ptr<NPObject, ObjectReleaser>;
ObjectHandle Retained(NPObject* object);

struct VariantReleaser {
  void operator()(NPVariant* variant) const { Browser().releasevariantvalue(variant); }
};
// A variant the browser filled in, released with it.
using VariantHandle = std::unique_ptr<NPVariant, VariantReleaser>;

// An NPObject whose browser-allocated memory is the C++ object T.
template <typename T>
NPObject* AllocateObject(NPP, NPClass*) {
  return new T();
}
template <typename T>
void DeallocateObject(NPObject* object) {
  delete static_cast<T*>(object);
}

// A new T with one reference, the caller's; std::bad_alloc when the browser refuses.
template <typename T>
T* CreateObject(NPP npp) {
  NPObject* object = Browser().createobject(npp, &T::objectClass);
  if (!object) throw std::bad_alloc();
  return static_cast<T*>(object);
}

}  // namespace npapi
