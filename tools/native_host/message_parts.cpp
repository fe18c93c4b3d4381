#include "message_parts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "unicode_text.h"

namespace native_host {

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads the one flat object a part is: texts, integers and booleans only.
class PartReader {
 public:
  explicit PartReader(std::string_view text) : m_text(text) {}

  std::optional<Part> read() {
    Part part;
    bool hasIndex = false, hasMore = false, hasText = false;
    if (!consume('{')) return std::nullopt;
    bool first = true;
    while (!consume('}')) {
      if (!first && !consume(',')) return std::nullopt;
      std::string key;
      if (!string(key) || !consume(':')) return std::nullopt;
      // Only a message that starts as a part is taken for one.
      if (first && key != "part") return std::nullopt;
      first = false;
      bool ok = false;
      if (key == "part") {
        ok = integer(part.index) && part.index >= 0 && !std::exchange(hasIndex, true);
      } else if (key == "more") {
        ok = boolean(part.more) && !std::exchange(hasMore, true);
      } else if (key == "text") {
        ok = string(part.text) && !std::exchange(hasText, true);
      } else if (key == "id" || key == "reply" || key == "length") {
        std::int64_t value = 0;
        auto& field = key == "id" ? part.id : key == "reply" ? part.reply : part.length;
        ok = !field && integer(value);
        field = value;
      }
      if (!ok) return std::nullopt;
    }
    skipSpace();
    if (m_at != m_text.size() || !hasIndex || !hasMore || !hasText) return std::nullopt;
    return part;
  }

 private:
  void skipSpace() {
    while (m_at < m_text.size() && IsJsonSpace(m_text[m_at])) ++m_at;
  }

  bool consume(char c) {
    skipSpace();
    if (m_at == m_text.size() || m_text[m_at] != c) return false;
    ++m_at;
    return true;
  }

  bool literal(std::string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  bool boolean(bool& value) {
    skipSpace();
    if (literal("true")) return value = true;
    if (literal("false")) return !(value = false);
    return false;
  }

  bool integer(std::int64_t& value) {
    skipSpace();
    const char* begin = m_text.data() + m_at;
    const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), value);
    if (error != std::errc() || end == begin) return false;
    if (end != m_text.data() + m_text.size() && (*end == '.' || *end == 'e' || *end == 'E')) return false;
    m_at += static_cast<std::size_t>(end - begin);
    return true;
  }

  bool hex4(char32_t& unit) {
    unsigned value = 0;
    const char* begin = m_text.data() + m_at;
    if (m_text.size() - m_at < 4) return false;
    const auto [end, error] = std::from_chars(begin, begin + 4, value, 16);
    if (error != std::errc() || end != begin + 4) return false;
    m_at += 4;
    unit = value;
    return true;
  }

  bool escape(std::string& out) {
    if (m_at == m_text.size()) return false;
    const char c = m_text[m_at++];
    switch (c) {
      case '"': case '\\': case '/': out += c; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    char32_t unit = 0;
    if (!hex4(unit) || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      char32_t low = 0;
      if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    FB::detail::AppendUtf8(unit, out);
    return true;
  }

  bool string(std::string& out) {
    if (!consume('"')) return false;
    out.clear();
    for (;;) {
      // Runs without escapes, the bulk of a part, are copied whole.
      const std::size_t end = FB::detail::JsonPlainRunEnd(m_text, m_at);
      out.append(m_text, m_at, end - m_at);
      m_at = end;
      if (m_at == m_text.size()) return false;
      const char c = m_text[m_at++];
      if (c == '"') return true;
      if (c != '\\' || !escape(out)) return false;
    }
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What a byte of the message takes inside a JSON text.
std::size_t EscapedSize(char c) {
  if (c == '"' || c == '\\') return 2;
  return static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
}

void AppendEscaped(char c, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (c == '"' || c == '\\') {
    out += '\\';
    out += c;
  } else if (static_cast<unsigned char>(c) < 0x20) {
    out += "\\u00";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
  } else {
    out += c;
  }
}

}  // namespace

std::optional<Part> ReadPart(std::string_view frame) { return PartReader(frame).read(); }

void WriteParts(std::string_view message, std::size_t limit, const std::function<void(std::string_view)>& write) {
  if (message.size() <= limit) {
    write(message);
    return;
  }
  // Room for the frame's own fields and the last character's bytes.
  constexpr std::size_t kFrameOverhead = 64;
  const std::size_t capacity = limit - kFrameOverhead;
  std::string frame;
  std::int64_t index = 0;
  std::size_t at = 0;
  while (at < message.size()) {
    std::string text;
    text.reserve(capacity);
    while (at < message.size()) {
      // A run of bytes that stand for themselves, as much of it as fits, in
      // one copy; then byte by byte as before.
      const std::size_t room = text.size() < capacity ? capacity - text.size() : 0;
      const std::size_t run = FB::detail::JsonPlainRunEnd(message.substr(0, std::min(message.size(), at + room)), at);
      text.append(message, at, run - at);
      at = run;
      if (at == message.size()) break;
      if (text.size() + EscapedSize(message[at]) > capacity && !IsContinuationByte(message[at])) break;
      AppendEscaped(message[at++], text);
    }
    const bool more = at < message.size();
    frame = "{\"part\":" + std::to_string(index++) + ",\"more\":" + (more ? "true" : "false") + ",\"text\":\"";
    frame += text;
    frame += "\"}";
    write(frame);
  }
}

PartJoiner::Outcome PartJoiner::take(Part part) {
  using Kind = Outcome::Kind;
  if (part.index == 0) {
    // A sender never starts a message before it ends the last, so an
    // unfinished one is dropped.
    m_joining = true;
    m_refusing = false;
    m_next = 0;
    m_text = std::string();
    m_size = 0;
    m_id = part.id;
    m_reply = part.reply;
    // Growing by doubling would hold up to twice the message for a while.
    if (part.length && *part.length > 0) {
      m_text.reserve(std::min(static_cast<std::size_t>(*part.length), m_bound));
    }
  }
  if (!m_joining || part.index != m_next) {
    m_joining = false;
    m_text = std::string();
    return Outcome{Kind::outOfOrder};
  }
  ++m_next;
  m_size += part.text.size();
  if (m_size > m_bound && !m_refusing) {
    m_refusing = true;
    m_text = std::string();  // gives the memory back at once
  }
  if (!m_refusing) m_text += part.text;
  if (part.more) return Outcome{Kind::incomplete};
  m_joining = false;
  if (m_refusing) return Outcome{Kind::refused, {}, m_size, m_id, m_reply};
  Outcome whole{Kind::whole};
  whole.message = std::move(m_text);
  return whole;
}

}  // namespace native_host
