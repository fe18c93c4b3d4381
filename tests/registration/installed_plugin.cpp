/*
 * Installs the library file first and then loads it by its installed path, an order that rests on
 * m_file being declared before m_module.
 */
#include "installed_plugin.h"

InstalledPlugin::InstalledPlugin()
    : m_file(L"npVelkBrowserPlugin.dll", PLUGIN_LIBRARY_FILE), m_module(LoadLibraryW(m_file.windowsPath().c_str())) {
  if (!m_module) throw std::runtime_error("cannot load the plug-in library: " + std::to_string(GetLastError()));
}

std::wstring InstalledPlugin::modulePath() const {
  std::wstring path(1024, L'\0');
  path.resize(GetModuleFileNameW(m_module.get(), path.data(), static_cast<DWORD>(path.size())));
  return path;
}
