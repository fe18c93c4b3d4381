/*
 * Returns the names of the subkeys under one class id's AllowedDomains key in the current user's
 * registry, exactly as stored. A key that cannot be opened gives an empty list.
 */
#include "sites/allowed_domains.h"

#include <windows.h>

#include <iterator>
#include <memory>
#include <type_traits>

namespace FB::sites {

std::vector<std::wstring> AllowedDomains(const std::wstring& classId) {
  const std::wstring path =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\" + classId + L"\\iexplore\\AllowedDomains";
  HKEY key = nullptr;
  std::vector<std::wstring> domains;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return domains;
  const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owned(key, RegCloseKey);
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    // Set anew on each pass, because RegEnumKeyExW overwrites it with the length of the name it
    // found, terminator excluded.
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG found = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_MORE_DATA) continue;  // longer than any host name
    if (found != ERROR_SUCCESS) break;
    domains.emplace_back(name, length);
  }
  return domains;
}

}  // namespace FB::sites
