// What a script's call hands an object, and how a failure goes back to it.
#pragma once

#include <oaidl.h>

#include <exception>
#include <vector>

namespace activex {

// The positional arguments, first to last; named ones (JScript's `this`)
// are left out.
std::vector<const VARIANT*> PositionalArguments(const DISPPARAMS* parameters);
// The value a property put assigns; null when there is none.
const VARIANT* AssignedValue(const DISPPARAMS* parameters);

// The call's answer for `failure`: DISP_E_MEMBERNOTFOUND for an unknown
// member, E_OUTOFMEMORY, or DISP_E_EXCEPTION with the failure's text in
// `exception` (when the caller gave one), which script throws.
HRESULT FailedCall(const std::exception_ptr& failure, EXCEPINFO* exception);

}  // namespace activex
