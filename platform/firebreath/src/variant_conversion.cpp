// The conversions convert_cast<T>() dispatches to; the rules are in variant.h.
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "JSExceptions.h"
#include "JSObject.h"
#include "unicode_text.h"
#include "variant.h"

namespace FB {
namespace {

std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // The longest such text, like "-1.7976931348623157e+308", has 24 characters, so the buffer
  // cannot run out.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Narrow text passes through without a UTF-8 check; wide text gives nothing when it holds a lone
// surrogate. The shared name lets the visitors below treat both kinds alike.
std::optional<std::string> Utf8Of(const std::string& text) { return text; }
std::optional<std::string> Utf8Of(const std::wstring& text) { return detail::WideToUtf8(text); }

// The whole of `text` as a finite number of type T; nothing when any of it is not.
template <typename T>
std::optional<T> ParseNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const char* const end = text->data() + text->size();
  T value{};
  const auto result = std::from_chars(text->data(), end, value);
  // from_chars stops at the first character it cannot use, so the end test refuses "12px", and
  // "1.5" for an integer. A number outside T's range sets the error code.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars also reads "inf" and "nan" for floating types.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace

std::string variant::toUtf8() const {
  return std::visit(
      [this](const auto& value) -> std::string {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<Kind, std::wstring>) {
          // Malformed wide text leaves this branch without returning and reaches the throw below.
          if (auto text = Utf8Of(value)) return *std::move(text);
        } else if constexpr (std::is_same_v<Kind, bool>) {
          // Must come before the integral branch, since bool is an integral type and would read
          // "1" or "0".
          return value ? "true" : "false";
        } else if constexpr (std::is_same_v<Kind, double>) {
          return NumberText(value);
        } else if constexpr (std::is_integral_v<Kind>) {
          return std::to_string(value);
        }
        throw bad_variant_cast(get_type_name(), "std::string");
      },
      m_value);
}

std::wstring variant::toWide() const {
  if (const auto* text = std::get_if<std::wstring>(&m_value)) return *text;
  // Every other text comes through UTF-8; only a malformed one fails.
  std::optional<std::wstring> wide;
  // toUtf8 names std::string as the target in its error; swallowing it lets the throw below name
  // std::wstring instead.
  try {
    wide = detail::Utf8ToWide(toUtf8());
  } catch (const bad_variant_cast&) {
  }
  if (!wide) throw bad_variant_cast(get_type_name(), "std::wstring");
  return *std::move(wide);
}

// Numbers are true unless zero or NaN. Texts must be exactly "true", "1", "false" or "0", so
// "TRUE" and an empty text throw.
bool variant::toBool() const {
  return std::visit(
      [this](const auto& value) -> bool {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, bool>) {
          return value;
        } else if constexpr (std::is_arithmetic_v<Kind>) {
          // NaN compares unequal to 0, hence the separate test.
          return value != 0 && !std::isnan(static_cast<double>(value));
        } else if constexpr (std::is_same_v<Kind, std::string> || std::is_same_v<Kind, std::wstring>) {
          const std::optional<std::string> text = Utf8Of(value);
          // An optional without a value equals no literal, so malformed wide text falls through to
          // the throw.
          if (text == "true" || text == "1") return true;
          if (text == "false" || text == "0") return false;
        }
        throw bad_variant_cast(get_type_name(), "bool");
      },
      m_value);
}

// Gathers the value as a long long first, then checks it against the caller's range; `to` only
// names the target type in the error. With a range of -128 to 127, 100 passes and 200 throws. A
// double must be whole, so 3.0 gives 3 and 3.5 throws, as do NaN and the infinities. A bool has no
// branch here and throws too.
long long variant::toSigned(long long min, long long max, const char* to) const {
  const auto fits = [min, max](long long value) { return value >= min && value <= max; };
  std::optional<long long> result;
  std::visit(
      [&](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, int> || std::is_same_v<Kind, long long>) {
          result = value;
        } else if constexpr (std::is_same_v<Kind, unsigned int> || std::is_same_v<Kind, unsigned long long>) {
          // Compared before the cast, so that 2^64 - 1 is refused and does not turn into -1.
          if (value <= static_cast<unsigned long long>(max)) result = static_cast<long long>(value);
        } else if constexpr (std::is_same_v<Kind, double>) {
          // 2^63 is the first double past the range of long long.
          if (std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63) result = static_cast<long long>(value);
        } else if constexpr (std::is_same_v<Kind, std::string> || std::is_same_v<Kind, std::wstring>) {
          // Stricter than the double branch: the text "3.0" is refused, though the double 3.0 is
          // accepted.
          result = ParseNumber<long long>(Utf8Of(value));
        }
      },
      m_value);
  if (!result || !fits(*result)) throw bad_variant_cast(get_type_name(), to);
  return *result;
}

unsigned long long variant::toUnsigned(unsigned long long max, const char* to) const {
  std::optional<unsigned long long> result;
  std::visit(
      [&](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, int> || std::is_same_v<Kind, long long>) {
          // A negative value would wrap to a huge one in the cast, so it leaves `result` empty.
          if (value >= 0) result = static_cast<unsigned long long>(value);
        } else if constexpr (std::is_same_v<Kind, unsigned int> || std::is_same_v<Kind, unsigned long long>) {
          result = value;
        } else if constexpr (std::is_same_v<Kind, double>) {
          // The bounds are tested first because casting a double outside the target's range is
          // undefined. 2^64 is exact as a double, whereas 2^64 - 1 would round up to it.
          if (std::trunc(value) == value && value >= 0 && value < 0x1p64) result = static_cast<unsigned long long>(value);
        } else if constexpr (std::is_same_v<Kind, std::string> || std::is_same_v<Kind, std::wstring>) {
          result = ParseNumber<unsigned long long>(Utf8Of(value));
        }
      },
      m_value);
  if (!result || *result > max) throw bad_variant_cast(get_type_name(), to);
  return *result;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. A stored NaN or
// infinity passes through, but the texts "nan" and "inf" are refused by ParseNumber.
double variant::toDouble() const {
  std::optional<double> result;
  std::visit(
      [&](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        // bool counts as arithmetic, so it is excluded by name and ends in the throw.
        if constexpr (std::is_arithmetic_v<Kind> && !std::is_same_v<Kind, bool>) {
          result = static_cast<double>(value);
        } else if constexpr (std::is_same_v<Kind, std::string> || std::is_same_v<Kind, std::wstring>) {
          result = ParseNumber<double>(Utf8Of(value));
        }
      },
      m_value);
  if (!result) throw bad_variant_cast(get_type_name(), "double");
  return *result;
}

namespace {

// Stands in for a plain map where a page object is wanted. Every call is answered with a rejected
// promise, so the caller learns of the failure through the promise and not by an exception.
class PlainPageObject final : public JSObject {
 public:
  Promise<variant> Invoke(const std::string& name, const VariantList&) override {
    return Promise<variant>::rejected(script_error("No such method: " + name));
  }
};

}  // namespace

// Each call on a map makes a new object, so two conversions of the same variant give different
// pointers. The map's entries are not carried over.
JSObjectPtr variant::toPageObject() const {
  if (std::holds_alternative<std::shared_ptr<const VariantMap>>(m_value)) return std::make_shared<PlainPageObject>();
  return ownKind<JSObjectPtr>(detail::TypeName<JSObjectPtr>());
}

}  // namespace FB
