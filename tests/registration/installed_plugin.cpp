#include "installed_plugin.h"

std::wstring InstalledPlugin::modulePath() const {
  std::wstring path(1024, L'\0');
  path.resize(GetModuleFileNameW(m_library.module(), path.data(), static_cast<DWORD>(path.size())));
  return path;
}
