/*
 * Parses a registration script into trees of keys by recursive descent, looking one token ahead.
 * Tokens cuts the text up on demand; ParseRegistrationScript reads the root keys, ParseKeyBody
 * what stands between braces, and ParseKey a single key, calling ParseKeyBody again for a nested
 * block. The first mismatch throws ScriptError, so the caller gets either the whole script or
 * nothing.
 */
#include "registration_script.h"

#include <cwchar>
#include <cwctype>

#include "unicode_text.h"

namespace FB::registrar {

namespace {

// The quoted flag keeps text apart from syntax: a quoted '{' is a name and a quoted 'val' is no
// keyword, because both tests below refuse quoted tokens.
struct Token {
  std::wstring text;
  bool quoted = false;

  bool is(const wchar_t* word) const { return !quoted && text == word; }
  // Ignores case, so noremove is read as NoRemove.
  bool isKeyword(const wchar_t* word) const {
    if (quoted || text.size() != std::wcslen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (std::towlower(text[i]) != std::towlower(word[i])) return false;
    }
    return true;
  }
};

// Holds a reference to the script, which must outlive this object.
class Tokens {
 public:
  explicit Tokens(const std::wstring& script) : m_script(script) {}

  // Shows the next token without using it up; repeated calls answer the same one until take clears
  // it.
  std::optional<Token> peek() {
    if (!m_next) m_next = read();
    return m_next;
  }

  Token take(const char* expected) {
    std::optional<Token> token = peek();
    m_next.reset();
    if (!token) throw ScriptError(std::string("the script ends where it needs ") + expected);
    return *token;
  }

  void expect(const wchar_t* word, const char* expected) {
    const Token token = take(expected);
    if (!token.is(word)) throw Unexpected(token, expected);
  }

  static ScriptError Unexpected(const Token& token, const char* expected) {
    return ScriptError("\"" + detail::WideToUtf8(token.text).value_or("?") + "\" where the script needs " + expected);
  }

 private:
  std::optional<Token> read() {
    while (m_at < m_script.size() && std::iswspace(m_script[m_at])) ++m_at;
    if (m_at == m_script.size()) return std::nullopt;
    const wchar_t first = m_script[m_at];
    if (first == L'{' || first == L'}' || first == L'=') {
      ++m_at;
      return Token{std::wstring(1, first)};
    }
    if (first == L'\'') return quoted();
    // A bare word also ends at a brace, an equals sign or a quote, so Name='x' gives the three
    // tokens Name, = and x without any spaces.
    const size_t start = m_at;
    while (m_at < m_script.size() && !std::iswspace(m_script[m_at]) && m_script[m_at] != L'{' &&
           m_script[m_at] != L'}' && m_script[m_at] != L'=' && m_script[m_at] != L'\'') {
      ++m_at;
    }
    return Token{m_script.substr(start, m_at - start)};
  }

  Token quoted() {
    Token token{L"", true};
    // Starts behind the opening quote. In 'it''s' the pair in the middle adds one quote and the
    // last one closes the text, giving it's; '' alone is an empty text.
    for (++m_at; m_at < m_script.size(); ++m_at) {
      if (m_script[m_at] != L'\'') {
        token.text += m_script[m_at];
      } else if (m_at + 1 < m_script.size() && m_script[m_at + 1] == L'\'') {
        token.text += L'\'';
        ++m_at;
      } else {
        ++m_at;
        return token;
      }
    }
    throw ScriptError("a quoted text is not closed");
  }

  const std::wstring& m_script;
  size_t m_at = 0;
  std::optional<Token> m_next;
};

// Expects the equals sign to be taken already.
ScriptValue ParseValue(Tokens& tokens) {
  const Token type = tokens.take("a value type");
  const Token data = tokens.take("a value");
  if (type.isKeyword(L"s")) return ScriptValue{REG_SZ, data.text, 0};
  if (type.isKeyword(L"d")) {
    try {
      size_t used = 0;
      // Base 0 lets the prefix decide: 10 is ten, 0x10 is sixteen and 010 is eight.
      const unsigned long number = std::stoul(data.text, &used, 0);
      // Refuses trailing characters: 12ab uses two of its four. The exceptions of stoul for no
      // number or one too large are logic errors too, so the handler below reports all these cases
      // alike.
      if (used != data.text.size() || number > 0xFFFFFFFFul) throw std::out_of_range("number");
      return ScriptValue{REG_DWORD, {}, static_cast<DWORD>(number)};
    } catch (const std::logic_error&) {
      throw Tokens::Unexpected(data, "a 32-bit number");
    }
  }
  throw Tokens::Unexpected(type, "the value type s or d");
}

void ParseKeyBody(Tokens& tokens, ScriptKey& key);

// The name comes in as a token because ParseKeyBody had to read it to tell a key from a value or
// the closing brace.
ScriptKey ParseKey(Tokens& tokens, Token name) {
  ScriptKey key;
  const std::pair<const wchar_t*, KeyRule> rules[] = {
      {L"NoRemove", KeyRule::NoRemove}, {L"ForceRemove", KeyRule::ForceRemove}, {L"Delete", KeyRule::Delete}};
  for (const auto& [word, rule] : rules) {
    // One rule word is taken at most; what follows it is the name, even if it reads like a rule. A
    // key named like a rule must be quoted.
    if (name.isKeyword(word)) {
      key.rule = rule;
      name = tokens.take("a key name");
      break;
    }
  }
  if (!name.quoted && (name.text == L"{" || name.text == L"}" || name.text == L"=")) {
    throw Tokens::Unexpected(name, "a key name");
  }
  key.name = name.text;
  // The default value and the block are both optional. Peeking leaves any other token for the
  // caller, where it starts the next entry or closes the block.
  if (std::optional<Token> next = tokens.peek(); next && next->is(L"=")) {
    tokens.take("=");
    key.defaultValue = ParseValue(tokens);
  }
  if (std::optional<Token> next = tokens.peek(); next && next->is(L"{")) {
    tokens.take("{");
    ParseKeyBody(tokens, key);
  }
  return key;
}

// The subkeys and values up to the closing brace.
void ParseKeyBody(Tokens& tokens, ScriptKey& key) {
  for (;;) {
    Token token = tokens.take("a key, a value or }");
    // The one way out without an error; if the script ends first, take throws.
    if (token.is(L"}")) return;
    if (token.isKeyword(L"val")) {
      NamedScriptValue value{tokens.take("a value name").text, {}};
      tokens.expect(L"=", "=");
      value.value = ParseValue(tokens);
      key.values.push_back(std::move(value));
    } else {
      key.subkeys.push_back(ParseKey(tokens, std::move(token)));
    }
  }
}

HKEY RootKey(const Token& token) {
  const std::pair<const wchar_t*, HKEY> roots[] = {
      {L"HKCR", HKEY_CLASSES_ROOT},        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {L"HKCU", HKEY_CURRENT_USER},        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {L"HKLM", HKEY_LOCAL_MACHINE},       {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}};
  for (const auto& [name, root] : roots) {
    if (token.isKeyword(name)) return root;
  }
  throw Tokens::Unexpected(token, "a root key (HKCR, HKCU, HKLM)");
}

}  // namespace

std::vector<ScriptRoot> ParseRegistrationScript(const std::wstring& script) {
  Tokens tokens(script);
  std::vector<ScriptRoot> roots;
  while (tokens.peek()) {
    ScriptRoot root{RootKey(tokens.take("a root key")), {}};
    tokens.expect(L"{", "{ after the root key");
    // A root's block is read as the body of a nameless key. Values found there are refused below,
    // since ScriptRoot has no place for them.
    ScriptKey body;
    ParseKeyBody(tokens, body);
    if (!body.values.empty()) throw ScriptError("a root key holds no values");
    root.keys = std::move(body.subkeys);
    roots.push_back(std::move(root));
  }
  return roots;
}

}  // namespace FB::registrar
