/*
 * Converts between registry file text and a RegistryKey tree. Reading goes line by line: a section
 * line picks the key that the value lines after it fill, and one line counter is shared by all the
 * reading steps, so a hex list can take further lines and errors can name the line they stopped
 * at. Writing walks the tree from the root's subkeys downwards, each key before its subkeys. Both
 * directions must agree on escapes, hex digits and line continuation, or a tree would not survive
 * being written and read back.
 */
#include "registry_file.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "unicode_text.h"

namespace win32_standin {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// regedit breaks hex lists so that no line is longer than 80 characters.
constexpr size_t kHexListWidth = 76;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Moves `text` on only when the prefix matches, so that readData can try one prefix after another.
bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The lines of `text` without their ends, "\r\n" or "\n".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a line end still counts, while a final line end adds no empty line:
    // "a\r\nb" and "a\r\nb\r\n" both give "a" and "b".
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The lines are views into the text given to the constructor, which must outlive the parser. A
// parser serves for one parse, which moves the tree out.
class Parser {
 public:
  explicit Parser(std::string_view text) {
    ConsumePrefix(text, kUtf8ByteOrderMark);
    m_lines = SplitLines(text);
  }

  RegistryKey parse() {
    if (m_lines.empty() || Trimmed(m_lines[0]) != kHeader) fail("expected \"" + std::string(kHeader) + "\"");
    // m_line is a member because readHexList moves it over the lines it takes; this loop then goes
    // on after them. It counts from zero, and fail adds one.
    for (m_line = 1; m_line < m_lines.size(); ++m_line) {
      const std::string_view line = Trimmed(m_lines[m_line]);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        readSection(line);
      } else if (line.front() == '"' || line.front() == '@') {
        readValue(line);
      } else {
        fail("expected a [key] line or a \"name\"=value line");
      }
    }
    return std::move(m_root);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw RegistryFileError("line " + std::to_string(m_line + 1) + ": " + what);
  }

  std::wstring wide(std::string_view text) const {
    try {
      // Text that does not convert is reported as a RegistryFileError with its line, as callers
      // expect of every malformed file.
      return Utf8ToWide(text);
    } catch (const std::range_error&) {
      fail("not UTF-8 text");
    }
  }

  void readSection(std::string_view line) {
    if (line.back() != ']') fail("a [key] line ends with \"]\"");
    const std::string_view path = line.substr(1, line.size() - 2);
    if (!path.empty() && path.front() == '-') fail("key deletions are not read");
    try {
      // createKey would answer the root for an empty path, and the values after "[]" would land on
      // the nameless root, which is never written.
      if (path.empty()) throw std::invalid_argument("empty key path");
      // Adding a key can move its siblings in memory, so m_key holds only until the next
      // createKey. That is enough, as each section sets it anew.
      m_key = &m_root.createKey(wide(path));
    } catch (const std::invalid_argument&) {
      fail("a key with an empty name");
    }
  }

  void readValue(std::string_view line) {
    if (m_key == nullptr) fail("a value before the first [key] line");
    std::wstring name;
    // "@" leaves the name empty, which is how the tree marks the default value. Otherwise
    // readQuoted moves `line` past the closing quote, up to the "=".
    if (!ConsumePrefix(line, "@")) name = wide(readQuoted(line));
    line = Trimmed(line);
    if (!ConsumePrefix(line, "=")) fail("expected \"=\" after the value's name");
    m_key->setValue(name, readData(Trimmed(line)));
  }

  RegistryValue readData(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
      const std::string text = readQuoted(data);
      if (!Trimmed(data).empty()) fail("more after the text's closing quote");
      return RegistryValue::String(wide(text));
    }
    if (ConsumePrefix(data, "dword:")) return RegistryValue::Dword(readNumber(data));
    if (ConsumePrefix(data, "hex:")) return {REG_BINARY, readHexList(data)};
    if (ConsumePrefix(data, "hex(")) {
      const size_t close = data.find("):");
      if (close == std::string_view::npos) fail("expected \"):\" after hex(N");
      // The type is in hex as well: hex(b) is type 11.
      const DWORD type = readNumber(data.substr(0, close));
      return {type, readHexList(data.substr(close + 2))};
    }
    if (data == "-") fail("value deletions are not read");
    fail("expected \"text\", dword:, hex: or hex(N): data");
  }

  // Reads a quoted text at the start of `text` and moves past it.
  std::string readQuoted(std::string_view& text) const {
    std::string unquoted;
    // Starts at 1 because the callers have already seen the opening quote at 0.
    for (size_t i = 1; i < text.size(); ++i) {
      char c = text[i];
      if (c == '"') {
        text.remove_prefix(i + 1);
        return unquoted;
      }
      if (c == '\\') {
        if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) fail("only \\\\ and \\\" are escapes");
        c = text[i];
      }
      unquoted += c;
    }
    fail("a text without its closing quote");
  }

  DWORD readNumber(std::string_view digits) const {
    DWORD number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    // from_chars stops at the first character that is no hex digit, so the end must be compared
    // too: "1g" would otherwise read as 1.
    if (digits.empty() || digits.size() > 8 || error != std::errc{} || end != digits.data() + digits.size()) {
      fail("expected up to 8 hex digits, not \"" + std::string(digits) + "\"");
    }
    return number;
  }

  // Reads comma-separated hex bytes, going on over lines ending in "\".
  std::vector<uint8_t> readHexList(std::string_view firstLine) {
    // The list is gathered into one string, as its parts lie on separate lines: "01,\" followed by
    // "  02" becomes "01,02".
    std::string list(Trimmed(firstLine));
    while (!list.empty() && list.back() == '\\') {
      list.pop_back();
      if (m_line + 1 == m_lines.size()) fail("the hex list goes on past the end");
      list += Trimmed(m_lines[++m_line]);
    }
    std::vector<uint8_t> bytes;
    // "hex:" with nothing after it is a value of no bytes.
    if (Trimmed(list).empty()) return bytes;
    std::string_view rest = list;
    while (true) {
      const size_t comma = rest.find(',');
      const std::string_view digits = Trimmed(rest.substr(0, comma));
      // Longer digits are refused before the cast could cut them to a byte. Empty ones fail in
      // readNumber, so "01,,02" and "01," are errors.
      if (digits.size() > 2) fail("expected a byte, not \"" + std::string(digits) + "\"");
      bytes.push_back(static_cast<uint8_t>(readNumber(digits)));
      if (comma == std::string_view::npos) return bytes;
      rest.remove_prefix(comma + 1);
    }
  }

  std::vector<std::string_view> m_lines;
  size_t m_line = 0;
  RegistryKey m_root;
  RegistryKey* m_key = nullptr;  // the key of the current section
};

// The counterpart of readQuoted: it escapes just the two characters that readQuoted accepts after
// a backslash.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Hex(DWORD number, int width) {
  // Eight digits of a DWORD and the NUL. `width` is a minimum, filled with zeros: 26 gives "1a" at
  // width 2 and "0000001a" at width 8.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%0*x", width, static_cast<unsigned>(number));
  return digits;
}

void AppendHexList(const std::vector<uint8_t>& bytes, std::string& line) {
  // The name and the "hex:" already in `line` count towards the width of the first line.
  size_t column = line.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    line += Hex(bytes[i], 2);
    // Leaves before the comma and the line break, so a list never ends in either.
    if (i + 1 == bytes.size()) break;
    line += ',';
    column += 3;
    // Each byte takes three columns. At column 76 one more byte still fits: it ends at 79, and the
    // backslash makes 80. A continued line starts at 2 and breaks after 25 bytes, at 77.
    if (column > kHexListWidth) {
      line += "\\";
      line += kLineEnd;
      line += "  ";
      column = 2;
    }
  }
}

std::string ValueLine(const NamedRegistryValue& named) {
  std::string line = named.name.empty() ? "@=" : Quoted(WideToUtf8(named.name)) + "=";
  const RegistryValue& value = named.value;
  // A line break inside quotes would split the value's line, and there is no escape for it, so
  // such text falls through to the hex form, as does a REG_SZ without its closing NUL.
  if (const auto text = value.string(); text && text->find_first_of(L"\r\n") == std::wstring::npos) {
    return line + Quoted(WideToUtf8(*text));
  }
  // Only four-byte numbers take this form; a REG_DWORD of another size is written as hex(4) with
  // its bytes kept.
  if (const auto number = value.dword()) return line + "dword:" + Hex(*number, 8);
  line += value.type == REG_BINARY ? std::string("hex:") : "hex(" + Hex(value.type, 1) + "):";
  AppendHexList(value.data, line);
  return line;
}

void AppendKey(const RegistryKey& key, const std::string& path, std::string& text) {
  // A key without values still gets its section line, or it would be lost on reading. Its values
  // must come before its subkeys, since a value belongs to the section last opened.
  text += "[" + path + "]";
  text += kLineEnd;
  for (const NamedRegistryValue& named : key.values()) {
    text += ValueLine(named);
    text += kLineEnd;
  }
  text += kLineEnd;
  for (const RegistryKey& subkey : key.subkeys()) AppendKey(subkey, path + "\\" + WideToUtf8(subkey.name()), text);
}

}  // namespace

RegistryKey ParseRegistryFile(std::string_view text) { return Parser(text).parse(); }

std::string SerialiseRegistryFile(const RegistryKey& root) {
  std::string text(kHeader);
  text += kLineEnd;
  text += kLineEnd;
  for (const RegistryKey& key : root.subkeys()) AppendKey(key, WideToUtf8(key.name()), text);
  return text;
}

}  // namespace win32_standin
