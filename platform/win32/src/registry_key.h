// The registry's tree in memory: keys holding subkeys and named values.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32_standin {

// Names compare as Windows compares key and value names: case-insensitively
// in every script, by their upper-case forms.
bool RegistryNamesEqual(std::wstring_view left, std::wstring_view right);
bool RegistryNameLess(std::wstring_view left, std::wstring_view right);

// A value as Windows stores it: its REG_ type and its bytes, text in UTF-16LE
// with its NUL, numbers little-endian. Keeping the stored bytes lets any type
// pass through unchanged.
struct RegistryValue {
  DWORD type = REG_BINARY;
  std::vector<uint8_t> data;

  static RegistryValue String(std::wstring_view text);
  static RegistryValue Dword(DWORD number);

  // The text of a REG_SZ value holding one NUL-terminated UTF-16 text.
  std::optional<std::wstring> string() const;
  // The number of a REG_DWORD value of four bytes.
  std::optional<DWORD> dword() const;

  bool operator==(const RegistryValue& other) const { return type == other.type && data == other.data; }
  bool operator!=(const RegistryValue& other) const { return !(*this == other); }
};

struct NamedRegistryValue {
  std::wstring name;  // empty for the key's default value
  RegistryValue value;
};

class RegistryKey {
 public:
  explicit RegistryKey(std::wstring name = {}) : m_name(std::move(name)) {}

  const std::wstring& name() const { return m_name; }

  // In enumeration order: sorted by RegistryNameLess.
  const std::vector<RegistryKey>& subkeys() const { return m_subkeys; }
  const RegistryKey* subkey(std::wstring_view name) const;
  // findKey follows a path of subkey names separated by "\"; the empty path
  // is this key.
  const RegistryKey* findKey(std::wstring_view path) const;
  // createKey follows `path` as findKey does, adding the keys that are
  // missing; a key keeps the spelling it was first added with. A path with an
  // empty name in it throws std::invalid_argument.
  RegistryKey& createKey(std::wstring_view path);
  RegistryKey* findKey(std::wstring_view path);
  // removeSubkey removes the direct subkey `name` with everything beneath
  // it; false when there is none.
  bool removeSubkey(std::wstring_view name);

  // In the order they were first set.
  const std::vector<NamedRegistryValue>& values() const { return m_values; }
  const RegistryValue* value(std::wstring_view name) const;
  void setValue(std::wstring_view name, RegistryValue value);

  // Exact: names as spelled, values in order.
  bool operator==(const RegistryKey& other) const;
  bool operator!=(const RegistryKey& other) const { return !(*this == other); }

 private:
  std::wstring m_name;
  std::vector<RegistryKey> m_subkeys;
  std::vector<NamedRegistryValue> m_values;
};

}  // namespace win32_standin
