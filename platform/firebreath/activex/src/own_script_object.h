// How the binding knows its own script objects when script hands them back:
// an interface of this process only, never marshalled.
#pragma once

#include <JSAPI.h>
#include <unknwn.h>

namespace activex {

extern const IID IID_OwnScriptObject;

class OwnScriptObject : public IUnknown {
 public:
  // The framework's object; null once it is gone.
  virtual FB::JSAPIPtr scriptObject() = 0;

 protected:
  ~OwnScriptObject() = default;
};

}  // namespace activex
