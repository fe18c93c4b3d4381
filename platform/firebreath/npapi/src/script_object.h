// The page's handle to a script object of the plug-in: one hand-over, given
// back to the host when the browser frees it. Method calls answer promise
// objects.
#pragma once

#include <JSAPI.h>
#include <npapi_types.h>

#include <memory>

#include "instance.h"

namespace npapi {

struct ScriptObject : NPObject {
  static NPClass objectClass;

  std::weak_ptr<Instance> instance;
  std::weak_ptr<FB::JSAPI> api;
};

// With one reference, the caller's.
NPObject* NewScriptObject(const InstancePtr& instance, const FB::JSAPIPtr& api);

}  // namespace npapi
