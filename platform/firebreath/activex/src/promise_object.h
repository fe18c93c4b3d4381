// An answer for script: an object with the method `then(onFulfilled,
// onRejected)`. An answer already settled calls the matching function at
// once, inside `then` (a script host such as cscript cannot wait for
// later); a later one calls it on the script's thread, when that thread
// reads its messages. The value is given as values.h makes it; a failure
// as the text of its what(), a UTF-16 string.
#pragma once

#include <Promise.h>
#include <variant.h>

#include <memory>

#include "com_values.h"
#include "instance.h"

namespace activex {

Variant MakePromiseObject(const std::shared_ptr<Instance>& instance, const FB::Promise<FB::variant>& answer);

}  // namespace activex
