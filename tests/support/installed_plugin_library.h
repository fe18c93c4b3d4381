// The plug-in library put into the machine's system directory as
// npVelkBrowserPlugin.dll and loaded from there, as an installer loads it to
// register it, with its exports by name.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "installed_file.h"

namespace test_support {

class InstalledPluginLibrary {
 public:
  // `built`: the library as the build made it. Throws std::runtime_error
  // when it does not load.
  explicit InstalledPluginLibrary(const std::filesystem::path& built);

  const std::wstring& windowsPath() const { return m_file.windowsPath(); }
  HMODULE module() const { return m_module.get(); }

  // The export `name` as a pointer to Function; throws std::runtime_error.
  template <typename Function>
  Function* find(const char* name) const {
    const FARPROC found = GetProcAddress(m_module.get(), name);
    if (found == nullptr) throw std::runtime_error(std::string("no export ") + name);
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
  }

 private:
  struct Unloader {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };

  InstalledFile m_file;
  std::unique_ptr<std::remove_pointer_t<HMODULE>, Unloader> m_module;
};

}  // namespace test_support
