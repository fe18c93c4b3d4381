// Strict UTF-8 conversions. Wide text is UTF-16 where wchar_t has 16 bits and
// UTF-32 elsewhere; both reject what a UTF-16 converter rejects.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "text_conversion.h"

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

[[noreturn]] void ThrowBadConversion() { throw std::range_error("bad conversion"); }

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

char32_t WideUnit(wchar_t unit) {
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
}

// Reads the code point at `text[i]`, advancing `i` past it.
char32_t NextWideCodePoint(const std::wstring& text, size_t& i) {
  const char32_t unit = WideUnit(text[i++]);
  if (kWideIsUtf16 && IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(WideUnit(text[i]))) {
    const char32_t low = WideUnit(text[i++]);
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  if (IsSurrogate(unit) || unit > kMaxCodePoint) ThrowBadConversion();
  return unit;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendWide(char32_t c, std::wstring& out) {
  if (kWideIsUtf16 && c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}

// Reads the UTF-8 sequence at `p`, advancing `p` past it. The NUL that ends
// the text is never a continuation byte, so a cut sequence fails.
char32_t NextUtf8CodePoint(const unsigned char*& p) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int continuations = 0;
  char32_t c = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3, c = lead & 0x07, smallest = 0x10000;
  } else {
    ThrowBadConversion();
  }
  for (int k = 0; k < continuations; ++k) {
    if ((*p & 0xC0) != 0x80) ThrowBadConversion();
    c = (c << 6) | (*p++ & 0x3F);
  }
  if (c < smallest || IsSurrogate(c) || c > kMaxCodePoint) ThrowBadConversion();
  return c;
}

// The UTF-8 bytes of one wide unit of well-formed text: a surrogate is half
// of a four-byte character.
size_t Utf8Length(wchar_t unit) {
  const char32_t c = WideUnit(unit);
  return c < 0x80 ? 1 : c < 0x800 ? 2 : (kWideIsUtf16 && IsSurrogate(c)) ? 2 : c < 0x10000 ? 3 : 4;
}

// The wide units well-formed UTF-8 of `length` bytes makes: one per byte
// that starts a character, two for one outside the BMP in UTF-16.
size_t WideLength(const unsigned char* text, size_t length) {
  size_t units = 0;
  for (size_t i = 0; i < length; ++i) {
    units += (text[i] & 0xC0) != 0x80;
    if (kWideIsUtf16) units += text[i] >= 0xF0;
  }
  return units;
}

bool IsAsciiEight(const unsigned char* p) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, p, sizeof eight);
  return (eight & 0x8080808080808080u) == 0;
}

}  // namespace

// Both conversions size their result first: whole documents pass through
// them, and a growing result would be copied and faulted in again and again.
std::string WideToUtf8(const std::wstring& text) {
  size_t length = 0;
  for (const wchar_t unit : text) length += Utf8Length(unit);
  std::string result;
  result.reserve(length);
  for (size_t i = 0; i < text.size();) {
    if (WideUnit(text[i]) < 0x80) {
      result += static_cast<char>(text[i++]);
    } else {
      AppendUtf8(NextWideCodePoint(text, i), result);
    }
  }
  return result;
}

std::wstring Utf8ToWide(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const size_t length = std::strlen(text);
  const unsigned char* const end = p + length;
  std::wstring result;
  result.reserve(WideLength(p, length));
  while (p != end) {
    if (end - p >= 8 && IsAsciiEight(p)) {
      result.append(p, p + 8);
      p += 8;
    } else {
      AppendWide(NextUtf8CodePoint(p), result);
    }
  }
  return result;
}

std::string Utf8Text(std::string text) {
  text.resize(std::strlen(text.c_str()));
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* const end = p + text.size();
  while (p != end) {
    if (end - p >= 8 && IsAsciiEight(p)) {
      p += 8;
    } else {
      NextUtf8CodePoint(p);
    }
  }
  return text;
}
