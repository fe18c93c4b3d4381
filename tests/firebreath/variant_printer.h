// Readable FB::variant values in test failure messages.
#pragma once

#include <variant.h>

#include <ostream>

namespace FB {

inline void PrintTo(const variant& value, std::ostream* out) {
  *out << value.get_type_name();
  try {
    *out << " " << value.convert_cast<std::string>();
  } catch (const bad_variant_cast&) {
  }
}

}  // namespace FB
