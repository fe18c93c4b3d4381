// A list or a map of an answer, as script reads it: an object whose members
// hold the values. A list's members are its indices "0", "1"... and its
// `length`, as a JScript array's are (script indexes it and reads its
// length; the array methods are not there); a map's are its keys. Script
// may enumerate the indices or keys (for...in); the values cannot be
// changed.
#pragma once

#include <oaidl.h>

#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "com_values.h"

namespace activex {

ComPtr<IDispatch> MakeListObject(std::vector<Variant> items);
ComPtr<IDispatch> MakeMapObject(std::vector<std::pair<std::wstring, Variant>> members);

}  // namespace activex
