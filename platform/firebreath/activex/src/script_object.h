// A script object of ours other than the control's root, handed to script:
// one hand-over, retained on the instance's host until script lets go.
#pragma once

#include <JSAPI.h>
#include <oaidl.h>

#include <memory>

#include "com_object.h"
#include "instance.h"

namespace activex {

ComPtr<IDispatch> MakeScriptObject(const std::shared_ptr<Instance>& instance, const FB::JSAPIPtr& api);

}  // namespace activex
