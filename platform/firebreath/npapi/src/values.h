// FB::variant to NPVariant and back, in one instance: script objects become
// our NPObjects, lists and maps the page's arrays and objects. From the page,
// an array (an object with a whole "length" and every index below it) is a
// list; other page objects are FB::JSObjects that call back into the page.
#pragma once

#include <npapi_types.h>
#include <variant.h>

#include "instance.h"

namespace npapi {

// The caller owns the result (releasevariantvalue).
NPVariant ToScript(const FB::variant& value, const InstancePtr& instance);
// Throws FB::script_error for an array that holds itself or whose element
// the page refuses, FB::object_invalidated for a script object gone.
FB::variant FromScript(const NPVariant& value, const InstancePtr& instance);

}  // namespace npapi
