/*
 * Copies the library into the system directory before loading it; member order then unloads it
 * before the file is removed.
 */
#include "installed_plugin_library.h"

namespace test_support {

InstalledPluginLibrary::InstalledPluginLibrary(const std::filesystem::path& built)
    : m_file(L"npVelkBrowserPlugin.dll", built), m_module(LoadLibraryW(m_file.windowsPath().c_str())) {
  if (!m_module) throw std::runtime_error("cannot load the plug-in library: " + std::to_string(GetLastError()));
}

}  // namespace test_support
