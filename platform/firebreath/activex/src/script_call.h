// Calls from the binding into objects of the script, made as JScript makes
// its own: names looked up case-sensitively (IDispatchEx where the object
// has it), on the script's thread.
#pragma once

#include <oaidl.h>

#include <optional>
#include <string>
#include <vector>

#include "com_values.h"

namespace activex {

// The member's DISPID; none when the object has no such member.
std::optional<DISPID> FindMember(IDispatch* object, const std::wstring& name);

// The member's value. FB::script_error with the script's own text, else
// `failure`, when the object refuses.
Variant GetMember(IDispatch* object, DISPID member, const std::string& failure);

// Calls the member (DISPID_VALUE: the object itself, a function) with
// `arguments` in order, and answers its result. Fails as GetMember does.
Variant CallMember(IDispatch* object, DISPID member, std::vector<Variant> arguments, const std::string& failure);

}  // namespace activex
