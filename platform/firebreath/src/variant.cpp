/*
 * Implements the parts of variant that depend on the kind held at run time: naming it and
 * comparing two values, besides construction from object pointers. Lists and maps are held through
 * shared pointers to const, but are named and compared as the values they point to.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "variant.h"

namespace FB {

// The message reads the members because the parameters are already moved from, so m_from and m_to
// must be declared before m_message.
bad_variant_cast::bad_variant_cast(std::string from, std::string to)
    : m_from(std::move(from)), m_to(std::move(to)), m_message("Invalid conversion from " + m_from + " to " + m_to) {}

std::string detail::SharedPtrTypeName(const std::type_info& pointee) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free; if it fails, the mangled name is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(pointee.name(), nullptr, nullptr, &status), &std::free);
  return "std::shared_ptr<" + std::string(status == 0 ? demangled.get() : pointee.name()) + ">";
}

variant::variant(JSAPIPtr value) {
  // A null pointer is not stored; the variant keeps its default value.
  if (value) m_value = std::move(value);
}

variant::variant(JSObjectPtr value) {
  if (value) m_value = std::move(value);
}

const char* variant::get_type_name() const {
  return std::visit(
      [](const auto& value) -> const char* {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, std::monostate>) return "empty";
        else if constexpr (std::is_same_v<Kind, std::shared_ptr<const VariantList>>) return detail::TypeName<VariantList>();
        else if constexpr (std::is_same_v<Kind, std::shared_ptr<const VariantMap>>) return detail::TypeName<VariantMap>();
        else return detail::TypeName<Kind>();
      },
      m_value);
}

bool operator==(const variant& left, const variant& right) {
  // Values of different kinds are unequal, even int 1 and double 1.0. This check also guarantees
  // that std::get below finds the same kind.
  if (left.m_value.index() != right.m_value.index()) return false;
  return std::visit(
      [&right](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        const Kind& other = std::get<Kind>(right.m_value);
        if constexpr (std::is_same_v<Kind, std::shared_ptr<const VariantList>> ||
                      std::is_same_v<Kind, std::shared_ptr<const VariantMap>>) {
          return *value == *other;
        } else {
          return value == other;
        }
      },
      left.m_value);
}

}  // namespace FB
