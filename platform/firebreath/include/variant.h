// FB::variant: one value passed between the page and the plug-in, and the
// framework's conversions between its kinds.
//
// Kinds: empty, bool, int, unsigned int, long long, unsigned long long,
// double, std::string (UTF-8), std::wstring (UTF-16 on Windows, UTF-32
// elsewhere), FB::VariantList, FB::VariantMap, script objects (FB::JSAPIPtr)
// and page objects (FB::JSObjectPtr). Every other integer type is kept as the
// kind of its width and signedness; a null object or text pointer makes an
// empty variant. Lists and maps are immutable once made, so copies share them.
//
// convert_cast<T>() converts:
//   to std::string, std::wstring: from text of either width (invalid UTF-8 or
//     wide text fails), from bool ("true"/"false"), from numbers (decimal;
//     doubles in their shortest exact form, "NaN", "Infinity", "-Infinity");
//   to bool: from bool; from numbers (non-zero is true, NaN false); from the
//     texts "true", "false", "1" and "0" exactly;
//   to an integer type: from integers and from doubles without a fraction,
//     when the value fits; from decimal integer texts ("-12", no spaces, no
//     "+") that fit;
//   to double: from numbers; from decimal number texts ("1.5e3", no spaces);
//   to FB::VariantList, FB::VariantMap, FB::JSAPIPtr: only from their own
//     kind; to FB::JSObjectPtr: from a page object, and from a map (a page
//     object without methods, whose Invoke fails "No such method: name");
//     to std::shared_ptr<X> of a script object class X: from a script
//     object that is an X;
//   to FB::variant: itself, the empty one included.
// Empty converts to nothing else. A failed conversion throws
// FB::bad_variant_cast naming both types as get_type_name() does.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "APITypes.h"

namespace FB {

class variant;
using VariantList = std::vector<variant>;
using VariantMap = std::map<std::string, variant>;

class bad_variant_cast : public std::bad_cast {
 public:
  bad_variant_cast(std::string from, std::string to);

  const char* what() const noexcept override { return m_message.c_str(); }
  const std::string& from() const { return m_from; }
  const std::string& to() const { return m_to; }

 private:
  std::string m_from;
  std::string m_to;
  std::string m_message;
};

namespace detail {

template <typename T>
constexpr bool IsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;

// Integer types other than bool and the character types.
template <typename T>
constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !IsCharacter<T>;

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Classes derived from JSAPI or JSObject, the two themselves excluded (which
// may be incomplete here; conjunction stops before is_base_of needs them).
template <typename T>
using IsDerivedObject =
    std::conjunction<std::negation<std::is_same<T, JSAPI>>, std::negation<std::is_same<T, JSObject>>,
                     std::disjunction<std::is_base_of<JSAPI, T>, std::is_base_of<JSObject, T>>>;

template <typename T>
constexpr bool AlwaysFalse = false;

// What a value of type T is kept as: integers by width and signedness.
template <typename T, typename = void>
struct StoredKind {
  using type = T;
};
template <typename T>
struct StoredKind<T, std::enable_if_t<IsInteger<T>>> {
  static_assert(sizeof(T) <= sizeof(long long), "integer wider than 64 bits");
  static constexpr bool kNarrow = sizeof(T) <= sizeof(int);
  using type = std::conditional_t<std::is_signed_v<T>, std::conditional_t<kNarrow, int, long long>,
                                  std::conditional_t<kNarrow, unsigned int, unsigned long long>>;
};
template <>
struct StoredKind<VariantList> {
  using type = std::shared_ptr<const VariantList>;
};
template <>
struct StoredKind<VariantMap> {
  using type = std::shared_ptr<const VariantMap>;
};

// The readable name of a type, as conversion failures report it.
template <typename T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, signed char>) return "signed char";
  else if constexpr (std::is_same_v<T, unsigned char>) return "unsigned char";
  else if constexpr (std::is_same_v<T, short>) return "short";
  else if constexpr (std::is_same_v<T, unsigned short>) return "unsigned short";
  else if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, unsigned int>) return "unsigned int";
  else if constexpr (std::is_same_v<T, long>) return "long";
  else if constexpr (std::is_same_v<T, unsigned long>) return "unsigned long";
  else if constexpr (std::is_same_v<T, long long>) return "long long";
  else if constexpr (std::is_same_v<T, unsigned long long>) return "unsigned long long";
  else if constexpr (std::is_same_v<T, double>) return "double";
  else if constexpr (std::is_same_v<T, std::string>) return "std::string";
  else if constexpr (std::is_same_v<T, std::wstring>) return "std::wstring";
  else if constexpr (std::is_same_v<T, VariantList>) return "FB::VariantList";
  else if constexpr (std::is_same_v<T, VariantMap>) return "FB::VariantMap";
  else if constexpr (std::is_same_v<T, JSAPIPtr>) return "FB::JSAPIPtr";
  else if constexpr (std::is_same_v<T, JSObjectPtr>) return "FB::JSObjectPtr";
  else static_assert(AlwaysFalse<T>, "FB::variant has no conversion to this type");
}

// "std::shared_ptr<X>" for a script object class X.
std::string SharedPtrTypeName(const std::type_info& pointee);

}  // namespace detail

class variant {
 public:
  variant() = default;
  variant(bool value) : m_value(value) {}
  template <typename T, std::enable_if_t<detail::IsInteger<T>, int> = 0>
  variant(T value) : m_value(static_cast<Stored<T>>(value)) {}
  variant(double value) : m_value(value) {}
  variant(std::string value) : m_value(std::move(value)) {}
  variant(const char* value) {
    if (value) m_value = std::string(value);
  }
  variant(std::wstring value) : m_value(std::move(value)) {}
  variant(const wchar_t* value) {
    if (value) m_value = std::wstring(value);
  }
  variant(VariantList value) : m_value(std::make_shared<const VariantList>(std::move(value))) {}
  variant(VariantMap value) : m_value(std::make_shared<const VariantMap>(std::move(value))) {}
  variant(JSAPIPtr value);
  variant(JSObjectPtr value);

  // A vector becomes a list, a map by text a map, of their converted values.
  template <typename T, std::enable_if_t<!std::is_same_v<T, variant> && std::is_constructible_v<variant, const T&>, int> = 0>
  variant(const std::vector<T>& values) : variant(VariantList(values.begin(), values.end())) {}
  template <typename T, std::enable_if_t<!std::is_same_v<T, variant> && std::is_constructible_v<variant, const T&>, int> = 0>
  variant(const std::map<std::string, T>& values) : variant(VariantMap(values.begin(), values.end())) {}

  // A pointer to a class derived from FB::JSAPI or FB::JSObject.
  template <typename T, std::enable_if_t<detail::IsDerivedObject<T>::value, int> = 0>
  variant(const std::shared_ptr<T>& object) {
    if constexpr (std::is_base_of_v<JSAPI, T>) {
      *this = variant(JSAPIPtr(object));
    } else {
      *this = variant(JSObjectPtr(object));
    }
  }

  bool empty() const { return std::holds_alternative<std::monostate>(m_value); }

  // The narrow text held, without conversion; null for any other kind.
  const std::string* text_if() const { return std::get_if<std::string>(&m_value); }
  // The list held, without a copy; null for any other kind.
  const VariantList* list_if() const {
    const auto* list = std::get_if<std::shared_ptr<const VariantList>>(&m_value);
    return list ? list->get() : nullptr;
  }
  // The wide text held, likewise.
  const std::wstring* wide_text_if() const { return std::get_if<std::wstring>(&m_value); }

  // The readable name of the kind held: "empty", "bool", "int", "std::string"...
  const char* get_type_name() const;

  // Whether the value is of the kind that T is kept as, with no conversion.
  template <typename T>
  bool is_of_type() const {
    if constexpr (detail::IsSharedPtr<T>::value && !std::is_same_v<T, JSAPIPtr> && !std::is_same_v<T, JSObjectPtr>) {
      const auto* object = std::get_if<JSAPIPtr>(&m_value);
      return object && std::dynamic_pointer_cast<typename T::element_type>(*object) != nullptr;
    } else {
      return std::holds_alternative<Stored<T>>(m_value);
    }
  }

  template <typename T>
  T convert_cast() const {
    if constexpr (std::is_same_v<T, variant>) {
      return *this;
    } else if constexpr (std::is_same_v<T, bool>) {
      return toBool();
    } else if constexpr (detail::IsInteger<T>) {
      if constexpr (std::is_signed_v<T>) {
        return static_cast<T>(toSigned(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), detail::TypeName<T>()));
      } else {
        return static_cast<T>(toUnsigned(std::numeric_limits<T>::max(), detail::TypeName<T>()));
      }
    } else if constexpr (std::is_same_v<T, double>) {
      return toDouble();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return toUtf8();
    } else if constexpr (std::is_same_v<T, std::wstring>) {
      return toWide();
    } else if constexpr (std::is_same_v<T, VariantList> || std::is_same_v<T, VariantMap>) {
      return *ownKind<std::shared_ptr<const T>>(detail::TypeName<T>());
    } else if constexpr (std::is_same_v<T, JSObjectPtr>) {
      return toPageObject();
    } else if constexpr (std::is_same_v<T, JSAPIPtr>) {
      return ownKind<T>(detail::TypeName<T>());
    } else if constexpr (detail::IsSharedPtr<T>::value) {
      using Pointee = typename T::element_type;
      static_assert(std::is_base_of_v<JSAPI, Pointee>, "FB::variant converts only to script object pointers");
      if (is_of_type<T>()) return std::dynamic_pointer_cast<Pointee>(std::get<JSAPIPtr>(m_value));
      throw bad_variant_cast(get_type_name(), detail::SharedPtrTypeName(typeid(Pointee)));
    } else {
      static_assert(detail::AlwaysFalse<T>, "FB::variant has no conversion to this type");
    }
  }

  // Same kind and same value; lists and maps element by element, objects by identity.
  friend bool operator==(const variant& left, const variant& right);
  friend bool operator!=(const variant& left, const variant& right) { return !(left == right); }

 private:
  using Storage = std::variant<std::monostate, bool, int, unsigned int, long long, unsigned long long, double,
                               std::string, std::wstring, std::shared_ptr<const VariantList>,
                               std::shared_ptr<const VariantMap>, JSAPIPtr, JSObjectPtr>;

  template <typename T>
  using Stored = typename detail::StoredKind<T>::type;

  template <typename T>
  const T& ownKind(const char* to) const {
    if (const auto* value = std::get_if<T>(&m_value)) return *value;
    throw bad_variant_cast(get_type_name(), to);
  }

  bool toBool() const;
  long long toSigned(long long min, long long max, const char* to) const;
  unsigned long long toUnsigned(unsigned long long max, const char* to) const;
  double toDouble() const;
  std::string toUtf8() const;
  std::wstring toWide() const;
  // A page object, or a map: the page's plain data, which a binding may
  // carry by value, is an object of the page all the same (one without
  // methods).
  JSObjectPtr toPageObject() const;

  Storage m_value;
};

}  // namespace FB
