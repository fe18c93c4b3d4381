/*
 * Maps Windows paths onto a host folder tree. HostPath first makes the path absolute, placing a
 * bare file name in the system directory, then appends the drive letter and the normalised folder
 * names to MachineRoot. It only builds the path and does not check that a file exists there.
 */
#include "machine.h"

#include <cstdlib>
#include <cwctype>
#include <vector>

namespace win32_standin {

const wchar_t kSystemDirectory[] = L"C:\\Windows\\System32";

std::filesystem::path MachineRoot() {
  // A variable set to an empty string counts as unset.
  if (const char* root = std::getenv("WIN32_STANDIN_ROOT"); root != nullptr && *root != '\0') {
    return root;
  }
  return WIN32_STANDIN_DEFAULT_ROOT;
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':' && std::iswalpha(static_cast<wint_t>(path[0]));
}

// Splits the part after the drive into folder names, resolving "." and "..".
std::vector<std::wstring> NormalizedComponents(const std::wstring& rest) {
  std::vector<std::wstring> components;
  std::wstring current;
  auto flush = [&] {
    if (current == L"..") {
      // At the top of the drive there is nothing to drop, so "..\..\a" becomes just "a".
      if (!components.empty()) components.pop_back();
    } else if (!current.empty() && current != L".") {
      components.push_back(current);
    }
    current.clear();
  };
  for (wchar_t c : rest) {
    if (IsSeparator(c)) {
      flush();
    } else {
      current += c;
    }
  }
  // The last name has no separator after it and would be lost without this call.
  flush();
  return components;
}

}  // namespace

std::optional<std::filesystem::path> HostPath(const std::wstring& windowsPath) {
  std::wstring absolute;
  if (HasDrive(windowsPath)) {
    absolute = windowsPath;
  } else if (!windowsPath.empty() && windowsPath.find_first_of(L"\\/") == std::wstring::npos) {
    absolute = std::wstring(kSystemDirectory) + L"\\" + windowsPath;
  } else {
    return std::nullopt;
  }
  // The drive letter is upper-cased, other names keep their case: "c:\Temp\..\a.dll" becomes
  // <root>/C/a.dll.
  std::filesystem::path host = MachineRoot() / std::wstring(1, std::towupper(static_cast<wint_t>(absolute[0])));
  for (const std::wstring& component : NormalizedComponents(absolute.substr(2))) {
    host /= component;
  }
  return host;
}

}  // namespace win32_standin
