/*
 * Applies parsed scripts to the registry or takes them out again. WriteScript and RemoveScript go
 * through the roots and hand each key to WriteKey or RemoveKey, which call themselves for subkeys
 * with the opened key as the new parent. The handles close as the recursion returns, also after a
 * throw. A failed call ends the work at that point, and the changes made before it stay.
 */
#include "registry_writer.h"

#include <memory>
#include <type_traits>

namespace FB::registrar {

namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

void Check(LSTATUS status, const char* call) {
  if (status != ERROR_SUCCESS) throw RegistryError(status, std::string(call) + " failed");
}

// Opens the key if it exists already, so its other values and subkeys are kept.
KeyHandle CreateKey(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  Check(RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr),
        "RegCreateKeyExW");
  return KeyHandle(key);
}

// Empty when the key does not exist.
KeyHandle OpenKey(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key);
  // A missing key is an ordinary case when unregistering; other errors still throw.
  if (status == ERROR_FILE_NOT_FOUND) return nullptr;
  Check(status, "RegOpenKeyExW");
  return KeyHandle(key);
}

void DeleteTree(HKEY parent, const std::wstring& name) {
  const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
  if (status != ERROR_FILE_NOT_FOUND) Check(status, "RegDeleteTreeW");
}

void SetValue(HKEY key, const std::wstring& name, const ScriptValue& value) {
  if (value.type == REG_DWORD) {
    Check(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                         sizeof value.number),
          "RegSetValueExW");
    return;
  }
  // The size is in bytes and includes the closing zero: "Apartment" takes (9 + 1) * 2 = 20.
  Check(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                       static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t))),
        "RegSetValueExW");
}

void WriteKey(HKEY parent, const ScriptKey& key) {
  if (key.rule == KeyRule::ForceRemove || key.rule == KeyRule::Delete) DeleteTree(parent, key.name);
  if (key.rule == KeyRule::Delete) return;
  const KeyHandle written = CreateKey(parent, key.name);
  // The empty name stands for the key's default value.
  if (key.defaultValue) SetValue(written.get(), L"", *key.defaultValue);
  for (const NamedScriptValue& value : key.values) SetValue(written.get(), value.name, value.value);
  for (const ScriptKey& subkey : key.subkeys) WriteKey(written.get(), subkey);
}

void RemoveKey(HKEY parent, const ScriptKey& key) {
  if (key.rule == KeyRule::Delete) return;
  if (key.rule != KeyRule::NoRemove) {
    // This takes the subkeys along, so they need no visit of their own.
    DeleteTree(parent, key.name);
    return;
  }
  const KeyHandle shared = OpenKey(parent, key.name);
  // Without the shared parent, nothing beneath it can be left to remove.
  if (!shared) return;
  for (const ScriptKey& subkey : key.subkeys) RemoveKey(shared.get(), subkey);
}

}  // namespace

void WriteScript(const std::vector<ScriptRoot>& roots) {
  for (const ScriptRoot& root : roots) {
    for (const ScriptKey& key : root.keys) WriteKey(root.root, key);
  }
}

void RemoveScript(const std::vector<ScriptRoot>& roots) {
  for (const ScriptRoot& root : roots) {
    for (const ScriptKey& key : root.keys) RemoveKey(root.root, key);
  }
}

}  // namespace FB::registrar
