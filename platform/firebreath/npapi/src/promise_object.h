// An answer for the page: a `then(onResolve, onReject)` method whose
// functions are called on the browser's thread once the answer settles; a
// failure arrives as an error object with a `message`.
#pragma once

#include <Promise.h>
#include <npapi_types.h>
#include <variant.h>

#include <memory>

#include "instance.h"

namespace npapi {

struct PromiseObject : NPObject {
  static NPClass objectClass;

  std::weak_ptr<Instance> instance;
  FB::Promise<FB::variant> answer{FB::variant()};
};

// With one reference, the caller's.
NPObject* NewPromiseObject(const InstancePtr& instance, const FB::Promise<FB::variant>& answer);

// An object with the `message` text; the text itself when no object can be made.
NPVariant ErrorVariant(NPP npp, const std::string& message);

}  // namespace npapi
