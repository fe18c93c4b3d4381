// What script answers a call of the plug-in, as the plug-in awaits it: a
// thenable (an object with a `then` member) settles the promise with its
// value or its failure, as `await` would; any other answer is the value.
#pragma once

#include <Promise.h>
#include <oaidl.h>
#include <variant.h>

#include <memory>

#include "instance.h"

namespace activex {

// On the script's thread. A failure becomes an FB::script_error with the
// reason's `message`, or the reason itself when it is a text.
FB::Promise<FB::variant> PageAnswer(const VARIANT& answer, const std::shared_ptr<Instance>& instance);

}  // namespace activex
