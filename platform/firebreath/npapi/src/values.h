// FB::variant to NPVariant and back, in one instance: script objects become
// our NPObjects, page objects FB::JSObjects that call back into the page.
#pragma once

#include <npapi_types.h>
#include <variant.h>

#include "instance.h"

namespace npapi {

// The caller owns the result (releasevariantvalue).
NPVariant ToScript(const FB::variant& value, const InstancePtr& instance);
FB::variant FromScript(const NPVariant& value, const InstancePtr& instance);

}  // namespace npapi
