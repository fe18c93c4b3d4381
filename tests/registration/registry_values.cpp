#include "tests/registration/registry_values.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

KeyHandle OpenKey(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return KeyHandle(key);
}

}  // namespace

bool KeyExists(HKEY root, const std::wstring& path) { return OpenKey(root, path) != nullptr; }

std::wstring TextValue(HKEY root, const std::wstring& path, const wchar_t* name) {
  const KeyHandle key = OpenKey(root, path);
  DWORD type = 0;
  DWORD size = 0;
  if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return L"(missing)";
  if (type != REG_SZ) return L"(type " + std::to_wstring(type) + L")";
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  return text.c_str();
}

std::optional<DWORD> DwordValue(HKEY root, const std::wstring& path, const wchar_t* name) {
  const KeyHandle key = OpenKey(root, path);
  DWORD type = 0;
  DWORD number = 0;
  DWORD size = sizeof number;
  if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
                  ERROR_SUCCESS ||
      type != REG_DWORD) {
    return std::nullopt;
  }
  return number;
}

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path) {
  const KeyHandle key = OpenKey(root, path);
  std::vector<std::wstring> names;
  for (DWORD index = 0; key; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::wstring> SortedSubkeyNames(HKEY root, const std::wstring& path) {
  std::vector<std::wstring> names = SubkeyNames(root, path);
  std::sort(names.begin(), names.end());
  return names;
}

bool CreateKey(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}
