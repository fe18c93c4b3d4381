#include "message_outline.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace firewyrm {

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : m_text(text) {}

  MessageOutline run() {
    skipSpace();
    if (m_at == m_text.size() || m_text[m_at] != '{') m_outline.acceptable = false;
    while (m_at < m_text.size()) step();
    if (m_depth != 0 || !m_closedRoot) m_outline.acceptable = false;
    return m_outline;
  }

 private:
  void step() {
    const char c = m_text[m_at];
    if (IsJsonSpace(c)) {
      ++m_at;
      return;
    }
    if (m_closedRoot) m_outline.acceptable = false;  // text after the object
    switch (c) {
      case '"':
        string();
        return;
      case '{':
      case '[':
        if (++m_depth > kMaxMessageDepth) m_outline.acceptable = false;
        m_expectKey = c == '{';
        ++m_at;
        return;
      case '}':
      case ']':
        ++m_at;
        if (m_depth == 0) {
          m_outline.acceptable = false;
        } else if (--m_depth == 0) {
          m_closedRoot = true;
        }
        return;
      case ',':
        // After a comma at the top level a key follows; inside lists the flag
        // is not looked at.
        m_expectKey = true;
        ++m_at;
        return;
      case ':':
        ++m_at;
        if (m_depth == 1) topLevelValue();
        return;
      case '/':
        m_outline.acceptable = false;  // a comment
        ++m_at;
        return;
      default:
        ++m_at;  // numbers and literals are JsonCpp's to read
        return;
    }
  }

  void skipSpace() {
    while (m_at < m_text.size() && IsJsonSpace(m_text[m_at])) ++m_at;
  }

  // A text literal from its opening quote; at the top level a key is
  // remembered for the value that follows its colon. Runs without escapes,
  // the bulk of a long text, are passed over with memchr.
  void string() {
    const std::size_t start = ++m_at;
    bool plain = true;
    bool afterHigh = false;
    for (;;) {
      const std::size_t quote = std::min(m_text.find('"', m_at), m_text.size());
      const std::size_t backslash = m_text.substr(m_at, quote - m_at).find('\\');
      if (backslash == std::string_view::npos) {
        // A high half must be followed by a low one, not by text or the end.
        if (afterHigh) m_outline.acceptable = false;
        m_at = quote;
        break;
      }
      if (afterHigh && backslash > 0) {
        m_outline.acceptable = false;
        afterHigh = false;
      }
      plain = false;
      m_at += backslash + 1;
      if (m_at < m_text.size() && m_text[m_at] == 'u') {
        afterHigh = surrogateEscape(afterHigh);
      } else {
        if (afterHigh) m_outline.acceptable = false;
        afterHigh = false;
        if (m_at < m_text.size()) ++m_at;  // the escaped character, a quote too
      }
    }
    const std::string_view content = m_text.substr(start, m_at - start);
    if (m_at < m_text.size()) ++m_at;
    if (m_depth == 1 && m_expectKey) m_key = plain ? content : std::string_view();
    m_expectKey = false;
  }

  // The \u escape at m_at (on the "u"); answers whether it is a high half,
  // which a low half must follow.
  bool surrogateEscape(bool afterHigh) {
    ++m_at;
    unsigned unit = 0;
    const char* begin = m_text.data() + m_at;
    const char* end = m_text.data() + std::min(m_text.size(), m_at + 4);
    const auto [next, error] = std::from_chars(begin, end, unit, 16);
    if (error != std::errc() || next != begin + 4) {
      m_outline.acceptable = false;  // JsonCpp refuses it too
      return false;
    }
    m_at += 4;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (afterHigh != low) m_outline.acceptable = false;
    return high;
  }

  // The value of a top-level member: an integer "id" or "reply" is noted.
  void topLevelValue() {
    const std::string_view key = m_key;
    m_key = {};
    skipSpace();
    if (key != "id" && key != "reply") return;
    std::size_t end = m_at;
    if (end < m_text.size() && m_text[end] == '-') ++end;
    while (end < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[end]))) ++end;
    // A fraction or an exponent makes it no integer.
    if (end < m_text.size() && (m_text[end] == '.' || m_text[end] == 'e' || m_text[end] == 'E')) return;
    std::int64_t value = 0;
    const auto [next, error] = std::from_chars(m_text.data() + m_at, m_text.data() + end, value);
    if (error != std::errc() || next != m_text.data() + end) return;
    auto& field = key == "id" ? m_outline.id : m_outline.reply;
    if (!field) field = value;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
  int m_depth = 0;
  bool m_closedRoot = false;
  bool m_expectKey = false;
  std::string_view m_key;
  MessageOutline m_outline;
};

}  // namespace

MessageOutline OutlineMessage(std::string_view text) { return Scanner(text).run(); }

}  // namespace firewyrm
