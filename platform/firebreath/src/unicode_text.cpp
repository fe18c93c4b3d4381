#include "unicode_text.h"

#include <type_traits>

namespace FB::detail {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char32_t Unit(wchar_t unit) { return static_cast<std::make_unsigned_t<wchar_t>>(unit); }

void AppendWide(char32_t c, std::wstring& out) {
  if (kWideIsUtf16 && c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}

void AppendUtf8(char32_t c, std::string& out) {
  const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::wstring> Utf8ToWide(const std::string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    int continuations = 0;
    char32_t c = lead;
    char32_t smallest = 0;
    if (lead >= 0x80) {
      if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1, c = lead & 0x1F, smallest = 0x80;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2, c = lead & 0x0F, smallest = 0x800;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3, c = lead & 0x07, smallest = 0x10000;
      } else {
        return std::nullopt;
      }
    }
    for (int k = 0; k < continuations; ++k, ++i) {
      if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (c < smallest || IsSurrogate(c) || c > kMaxCodePoint) return std::nullopt;
    AppendWide(c, out);
  }
  return out;
}

std::optional<std::string> WideToUtf8(const std::wstring& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t c = Unit(text[i++]);
    if (kWideIsUtf16 && IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(Unit(text[i]))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Unit(text[i++]) - 0xDC00);
    } else if (IsSurrogate(c) || c > kMaxCodePoint) {
      return std::nullopt;
    }
    AppendUtf8(c, out);
  }
  return out;
}

}  // namespace FB::detail
