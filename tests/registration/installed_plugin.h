// The plug-in library installed in a fresh machine's system directory and
// loaded from there, as an installer loads it to register it.
#pragma once

#include <windows.h>

#include <string>

#include "support/installed_plugin_library.h"
#include "support/temporary_machine.h"

class InstalledPlugin {
 public:
  InstalledPlugin() : m_library(PLUGIN_LIBRARY_FILE) {}

  const std::wstring& windowsPath() const { return m_library.windowsPath(); }
  // The library's own path, as the registrar writes it.
  std::wstring modulePath() const;

  // The export `name` as a pointer to Function; throws std::runtime_error.
  template <typename Function>
  Function* find(const char* name) const {
    return m_library.find<Function>(name);
  }

  // The registration exports.
  HRESULT registerServer() const;
  HRESULT unregisterServer() const;
  HRESULT install(BOOL installing) const;

 private:
  TemporaryMachine m_machine;
  test_support::InstalledPluginLibrary m_library;
};
