// make_property: a getter of a script object as a read-only page property.
// Reads answer like a method without parameters; a write of any one value is
// accepted and changes nothing.
#pragma once

#include "JSFunctors.h"
#include "MethodWrappers.h"

namespace FB {

template <typename Object, typename Getter>
PropertyFunctors make_property(Object* object, Getter getter) {
  const CallMethodFunctor read = make_method(object, getter);
  return PropertyFunctors{[read] { return read(VariantList()); }, [](const variant&) {}};
}

}  // namespace FB
