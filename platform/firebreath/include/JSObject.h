// FB::JSObject: an object of the page's script, handed to the plug-in. Each
// binding implements it over its own channel to the page.
#pragma once

#include <string>

#include "APITypes.h"
#include "Promise.h"
#include "variant.h"

namespace FB {

class JSObject {
 public:
  JSObject() = default;
  JSObject(const JSObject&) = delete;
  JSObject& operator=(const JSObject&) = delete;
  virtual ~JSObject() = default;

  // Calls the page's method; the promise settles with the page's answer, or
  // fails with its failure, on whichever thread the binding delivers it.
  virtual Promise<variant> Invoke(const std::string& name, const VariantList& args) = 0;
};

}  // namespace FB
