// What the page answers a call of the plug-in, as the plug-in awaits it: a
// promise of the page's (any object with a `then` method) settles the
// plug-in's promise with its value or its failure, as `await` would; any
// other answer is the value itself.
#pragma once

#include <Promise.h>
#include <npapi_types.h>
#include <variant.h>

#include "instance.h"

namespace npapi {

// On the browser's thread, while `answer` is still the browser's. A page
// failure becomes an FB::script_error with its `message` (or its text).
FB::Promise<FB::variant> PageAnswer(const NPVariant& answer, const InstancePtr& instance);

}  // namespace npapi
