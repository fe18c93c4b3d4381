// FB::variant to VARIANT and back, for one instance, on the script's thread.
//
// To script: empty is VT_EMPTY (undefined); bool VT_BOOL; integers that fit
// 32 bits VT_I4 and other numbers VT_R8; texts BSTRs; lists and maps the
// objects of value_object.h; script objects of ours new script objects
// (each one a hand-over); the script's own objects themselves.
//
// From script: VT_EMPTY and VT_NULL are empty; booleans, integers and
// doubles keep their kind; other numbers (currency, decimals, dates) become
// doubles; BSTRs are wide texts. An object is our script object's
// framework object when it is one of ours; a list when it is an array (a
// whole `length` and a member at every index below it); else a page
// object (FB::JSObject) that calls into script.
#pragma once

#include <oaidl.h>
#include <variant.h>

#include <memory>

#include "com_values.h"
#include "instance.h"

namespace activex {

Variant ToScript(const FB::variant& value, const std::shared_ptr<Instance>& instance);
// FB::script_error for a value of no kind above and for an array that
// holds itself; FB::object_invalidated for a script object of ours that is
// gone.
FB::variant FromScript(const VARIANT& value, const std::shared_ptr<Instance>& instance);

}  // namespace activex
