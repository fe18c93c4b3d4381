#include "unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
    // give 0xDE00.
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}


// The code point of the UTF-8 sequence at `i`, which it passes; nothing for
// an overlong form, a surrogate or a value above U+10FFFF.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  int continuations = 0;
  char32_t c = lead;
  char32_t smallest = 0;
  if (lead >= 0x80) {
    // C0 and C1 could only begin overlong forms, and leads above F4 only values past U+10FFFF, so
    // they fail at once, as does a stray continuation byte.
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
    // The end is tested before the byte is read, so a sequence cut short by the end of the text
    // fails.
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  // E0 80 80 decodes to 0, below the smallest three-byte value 0x800, and is refused as overlong;
  // ED A0 80 decodes to the surrogate 0xD800.
  if (c < smallest || IsSurrogate(c) || c > kMaxCodePoint) return std::nullopt;
  return c;
}

// Whether the eight bytes from `i` are all there and ASCII: texts here are
// mostly ASCII (base64 data above all), and that is eight at a time.
bool IsAsciiEight(std::string_view text, size_t i) {
  std::uint64_t eight = 0;
  // Callers keep `i` below the size, so the subtraction cannot wrap.
  if (text.size() - i < sizeof eight) return false;
  std::memcpy(&eight, text.data() + i, sizeof eight);
  return (eight & 0x8080808080808080u) == 0;
}

// Whether the 32 bytes from `i` are all there and ASCII: one test for four
// words, since a message's long texts are ASCII throughout.
bool IsAsciiThirtyTwo(std::string_view text, size_t i) {
  std::uint64_t words[4];
  if (text.size() - i < sizeof words) return false;
  std::memcpy(words, text.data() + i, sizeof words);
  return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0;
}

}  // namespace

void AppendUtf8(char32_t c, std::string& out) {
  const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    // U+00E9 splits into 3 and 0x29, giving the bytes C3 A9.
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

std::optional<std::wstring> Utf8ToWide(const std::string& text) {
  // Sized first: a whole document may pass through here.
  size_t units = 0;
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    // Every byte but a continuation starts a code point and counts one unit; with 16-bit units a
    // four-byte sequence counts a second one for its surrogate pair. Malformed text may be
    // miscounted, which only affects the reservation.
    units += (code & 0xC0) != 0x80;
    if (kWideIsUtf16) units += code >= 0xF0;
  }
  std::wstring out;
  out.reserve(units);
  for (size_t i = 0; i < text.size();) {
    if (IsAsciiEight(text, i)) {
      out.append(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(i + 8));
      i += 8;
      continue;
    }
    const std::optional<char32_t> c = NextCodePoint(text, i);
    if (!c) return std::nullopt;
    AppendWide(*c, out);
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  // The well-formed sequences of the Unicode standard, byte ranges in place
  // of decoding: what NextCodePoint accepts, several times faster on text
  // that is not ASCII (a Cyrillic document).
  const auto continues = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
  const size_t size = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < size;) {
    if (IsAsciiThirtyTwo(text, i)) {
      i += 32;
      continue;
    }
    if (IsAsciiEight(text, i)) {
      i += 8;
      continue;
    }
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
    } else if (lead < 0xC2) {
      return false;
    } else if (lead < 0xE0) {
      if (size - i < 2 || !continues(bytes[i + 1])) return false;
      i += 2;
    } else if (lead < 0xF0) {
      if (size - i < 3) return false;
      const unsigned char second = bytes[i + 1];
      const bool secondFits = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF   // not overlong
                              : lead == 0xED ? second >= 0x80 && second <= 0x9F  // no surrogate
                                             : continues(second);
      if (!secondFits || !continues(bytes[i + 2])) return false;
      i += 3;
    } else if (lead < 0xF5) {
      if (size - i < 4) return false;
      const unsigned char second = bytes[i + 1];
      const bool secondFits = lead == 0xF0   ? second >= 0x90 && second <= 0xBF   // not overlong
                              : lead == 0xF4 ? second >= 0x80 && second <= 0x8F  // not above U+10FFFF
                                             : continues(second);
      if (!secondFits || !continues(bytes[i + 2]) || !continues(bytes[i + 3])) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::string> WideToUtf8(const std::wstring& text) {
  // Sized first, as above; a lone surrogate's three bytes are never written.
  size_t length = 0;
  for (const wchar_t unit : text) {
    const char32_t c = Unit(unit);
    // With 16-bit units each half of a pair counts two, together the four bytes the pair becomes.
    length += c < 0x80 ? 1 : c < 0x800 ? 2 : IsSurrogate(c) ? (kWideIsUtf16 ? 2 : 3) : c < 0x10000 ? 3 : 4;
  }
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < text.size();) {
    char32_t c = Unit(text[i++]);
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its partner falls to the
    // next branch and fails the whole conversion.
    if (kWideIsUtf16 && IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(Unit(text[i]))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Unit(text[i++]) - 0xDC00);
    } else if (IsSurrogate(c) || c > kMaxCodePoint) {
      return std::nullopt;
    }
    AppendUtf8(c, out);
  }
  return out;
}

size_t JsonPlainRunEnd(std::string_view text, size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  // Exact for "some byte is zero" and "some byte is below 0x20".
  const auto hasZero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighBits) != 0; };
  for (; text.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
    std::uint64_t x = 0;
    std::memcpy(&x, text.data() + at, sizeof x);
    if (((x - kOnes * 0x20) & ~x & kHighBits) != 0 || hasZero(x ^ (kOnes * '"')) || hasZero(x ^ (kOnes * '\\'))) {
      break;
    }
  }
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    ++at;
  }
  return at;
}

}  // namespace FB::detail
