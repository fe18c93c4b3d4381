#include "long_texts.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "unicode_text.h"

namespace firewyrm {

namespace {

// Shorter texts cost JsonCpp little; a placeholder would cost more. The
// fuzzing build lowers it, so that its short inputs go this way too.
#ifndef FIREWYRM_LONG_TEXT
#define FIREWYRM_LONG_TEXT 4096
#endif
constexpr size_t kLongText = FIREWYRM_LONG_TEXT;

// No text JsonCpp reads from a UTF-8 message holds this byte, not even
// through \u escapes, so a placeholder is never taken for a text.
constexpr char kPlaceholderMark = '\xFF';

constexpr size_t kNone = std::string_view::npos;

// What JsonCpp makes of a one-character escape; NUL for any other escape.
char Unescaped(char escape) {
  switch (escape) {
    case '"':
    case '\\':
    case '/':
      return escape;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return '\0';
  }
}

struct Literal {
  size_t end = kNone;  // the closing quote; kNone when the message ends first
  bool escaped = false;
  bool takeable = true;  // no escape but those of one character
};

// The text literal whose content starts at `start`, found as JsonCpp's
// reader finds it: a backslash always escapes the next character.
Literal LiteralAt(std::string_view message, size_t start) {
  Literal literal;
  const size_t quote = message.find('"', start);
  if (quote == kNone) return literal;
  const size_t backslash = message.substr(start, quote - start).find('\\');
  if (backslash == kNone) {
    literal.end = quote;
    return literal;
  }
  literal.escaped = true;
  for (size_t i = start + backslash; i < message.size(); ++i) {
    if (message[i] == '"') {
      literal.end = i;
      return literal;
    }
    if (message[i] != '\\') continue;
    if (++i == message.size()) return literal;
    if (Unescaped(message[i]) == '\0') literal.takeable = false;
  }
  return literal;
}

// Whether the literal closed at `end` names a member: a colon follows it.
bool IsKey(std::string_view message, size_t end) {
  const size_t next = message.find_first_not_of(" \t\r\n", end + 1);
  return next != kNone && message[next] == ':';
}

std::string Unescape(std::string_view content) {
  std::string text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    const size_t backslash = content.find('\\', i);
    if (backslash == kNone) {
      text.append(content.substr(i));
      break;
    }
    text.append(content.substr(i, backslash - i));
    i = backslash + 1;
    text += Unescaped(content[i]);
  }
  return text;
}

bool IsWrittenAsItIs(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// Whether JsonCpp writes `text` as it is, between quotes: printable ASCII
// but the quote and the backslash. Sixteen bytes at a time where the
// processor has SSE2 (every x86-64 has).
bool IsWrittenAsItIs(std::string_view text) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; i + sizeof(__m128i) <= text.size(); i += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Signed, bytes from 0x80 are below the space too.
    const __m128i bad = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, del)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
    if (_mm_movemask_epi8(bad) != 0) return false;
  }
#endif
  for (; i < text.size(); ++i) {
    if (!IsWrittenAsItIs(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// What JsonCpp writes for one byte of a text with emitUTF8: the quote and
// the backslash escaped, controls as their short escape or \u00xx, every
// other byte, 0x7F and those of UTF-8 sequences included, as it is.
void AppendJsonEscaped(unsigned char c, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      if (c < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      } else {
        out += static_cast<char>(c);
      }
  }
}

// The text's content as JsonCpp writes it, between its quotes: base64 data
// whole, else runs that need no escape, the bulk of a document, each whole.
void AppendJsonText(std::string_view text, std::string& out) {
  if (IsWrittenAsItIs(text)) {
    out.append(text);
    return;
  }
  for (size_t i = 0; i < text.size();) {
    const size_t end = FB::detail::JsonPlainRunEnd(text, i);
    out.append(text, i, end - i);
    if (end == text.size()) return;
    AppendJsonEscaped(static_cast<unsigned char>(text[end]), out);
    i = end + 1;
  }
}

std::string_view LongTextOf(const Json::Value& value) {
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!value.isString() || !value.getString(&begin, &end)) return {};
  const std::string_view text(begin, static_cast<size_t>(end - begin));
  return text.size() >= kLongText ? text : std::string_view();
}

bool HasLongText(const Json::Value& value) {
  if (value.isArray() || value.isObject()) {
    return std::any_of(value.begin(), value.end(), [](const Json::Value& member) { return HasLongText(member); });
  }
  return !LongTextOf(value).empty();
}

// `value` with a placeholder for each long text, in `texts`.
Json::Value WithPlaceholders(const Json::Value& value, std::vector<std::string_view>& texts) {
  if (value.isArray()) {
    Json::Value list(Json::arrayValue);
    for (const Json::Value& element : value) list.append(WithPlaceholders(element, texts));
    return list;
  }
  if (value.isObject()) {
    Json::Value members(Json::objectValue);
    for (auto member = value.begin(); member != value.end(); ++member) {
      members[member.name()] = WithPlaceholders(*member, texts);
    }
    return members;
  }
  const std::string_view text = LongTextOf(value);
  if (text.empty()) return value;
  texts.push_back(text);
  return Json::Value(kPlaceholderMark + std::to_string(texts.size() - 1));
}

std::string Written(const Json::Value& message, Json::StreamWriter& writer) {
  std::ostringstream out;
  writer.write(message, &out);
  return out.str();
}

}  // namespace

LongTexts::LongTexts(std::string_view message) : m_message(message) {
  size_t copied = 0;  // how much of the message m_reduced holds
  size_t outside = 0;  // where the part between texts starts
  for (size_t open = message.find('"'); open != kNone; open = message.find('"', outside)) {
    const size_t start = open + 1;
    const Literal literal = LiteralAt(message, start);
    if (literal.end == kNone) break;
    if (literal.takeable && literal.end - start >= kLongText && !IsKey(message, literal.end)) {
      m_reduced.append(message.substr(copied, start - copied));
      m_reduced += kPlaceholderMark;
      m_reduced += std::to_string(m_texts.size());
      const std::string_view content = message.substr(start, literal.end - start);
      m_texts.push_back(literal.escaped ? Unescape(content) : std::string(content));
      copied = literal.end;
    }
    outside = literal.end + 1;
  }
  if (!m_texts.empty()) m_reduced.append(message.substr(copied));
}

void LongTexts::forgetMessage() {
  m_message = {};
  m_reduced = std::string();
}

long LongTexts::placeholderIndex(const Json::Value& value) const {
  const char* begin = nullptr;
  const char* end = nullptr;
  if (m_texts.empty() || !value.isString() || !value.getString(&begin, &end) || begin == end ||
      *begin != kPlaceholderMark) {
    return -1;
  }
  return std::stol(std::string(begin + 1, end));
}

std::string LongTexts::text(const Json::Value& value) const {
  const long index = placeholderIndex(value);
  return index < 0 ? value.asString() : m_texts[static_cast<size_t>(index)];
}

std::string LongTexts::take(const Json::Value& value) {
  const long index = placeholderIndex(value);
  return index < 0 ? value.asString() : std::move(m_texts[static_cast<size_t>(index)]);
}

std::optional<std::string> WriteUtf8WithLongTexts(const Json::Value& message, Json::StreamWriter& writer) {
  const auto utf8 = [](std::string text) -> std::optional<std::string> {
    if (!FB::detail::IsUtf8(text)) return std::nullopt;
    return text;
  };
  if (!HasLongText(message)) return utf8(Written(message, writer));
  std::vector<std::string_view> texts;
  const std::string written = Written(WithPlaceholders(message, texts), writer);
  // A mark of the message's own (a text that is not UTF-8) leaves it to JsonCpp whole.
  if (static_cast<size_t>(std::count(written.begin(), written.end(), kPlaceholderMark)) != texts.size()) {
    return utf8(Written(message, writer));
  }
  size_t length = written.size();
  for (const std::string_view text : texts) length += text.size();
  std::string spliced;
  spliced.reserve(length);
  size_t copied = 0;
  // What JsonCpp wrote is checked around the long texts, and each of those
  // that is not ASCII once.
  const auto append = [&](size_t end) {
    const std::string_view segment = std::string_view(written).substr(copied, end - copied);
    if (!FB::detail::IsUtf8(segment)) return false;
    spliced.append(segment);
    return true;
  };
  for (size_t mark = written.find(kPlaceholderMark); mark != kNone; mark = written.find(kPlaceholderMark, copied)) {
    if (!append(mark)) return std::nullopt;
    const size_t quote = written.find('"', mark);
    const std::string_view text = texts[std::stoul(written.substr(mark + 1, quote - mark - 1))];
    if (!IsWrittenAsItIs(text) && !FB::detail::IsUtf8(text)) return std::nullopt;
    AppendJsonText(text, spliced);
    copied = quote;
  }
  if (!append(written.size())) return std::nullopt;
  return spliced;
}

}  // namespace firewyrm
