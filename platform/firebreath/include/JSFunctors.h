// The callables a script object's members are made of.
#pragma once

#include <functional>

#include "Promise.h"
#include "variant.h"

namespace FB {

// A method: the page's arguments in, a promise of the answer out.
using CallMethodFunctor = std::function<Promise<variant>(const VariantList& args)>;
using GetPropFunctor = std::function<Promise<variant>()>;
using SetPropFunctor = std::function<void(const variant& value)>;

struct PropertyFunctors {
  GetPropFunctor get;
  SetPropFunctor set;
};

}  // namespace FB
