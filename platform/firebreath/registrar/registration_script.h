// Registration scripts in the registrar's language: root keys (HKCR, HKCU,
// HKLM) holding keys in braces, each
//   [NoRemove|ForceRemove|Delete] name [= s 'text' | = d 'number'] [{ ... }]
// and, among a key's subkeys, its named values as `val Name = s 'text'` or
// `val Name = d 'number'`. Names and texts are bare words or quoted with
// '...' ('' stands for a quote); a name holding braces must be quoted.
#pragma once

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace FB::registrar {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptValue {
  DWORD type = REG_SZ;  // REG_SZ or REG_DWORD
  std::wstring text;    // REG_SZ
  DWORD number = 0;     // REG_DWORD
};

struct NamedScriptValue {
  std::wstring name;
  ScriptValue value;
};

// What unregistration does to a key, and registration before writing it.
enum class KeyRule {
  Normal,       // created on registration, removed on unregistration
  NoRemove,     // a shared parent: created if missing, never removed
  ForceRemove,  // removed with its contents before it is written, and on unregistration
  Delete,       // removed on registration, left alone on unregistration
};

struct ScriptKey {
  KeyRule rule = KeyRule::Normal;
  std::wstring name;
  std::optional<ScriptValue> defaultValue;
  std::vector<NamedScriptValue> values;
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  HKEY root;
  std::vector<ScriptKey> keys;
};

// ParseRegistrationScript reads `script`; throws ScriptError saying what it
// met where it expected something else.
std::vector<ScriptRoot> ParseRegistrationScript(const std::wstring& script);

}  // namespace FB::registrar
