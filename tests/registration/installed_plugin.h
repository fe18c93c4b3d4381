// The plug-in library installed in a fresh machine's system directory and
// loaded from there, as an installer loads it to register it.
#pragma once

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/installed_file.h"
#include "support/temporary_machine.h"

class InstalledPlugin {
 public:
  InstalledPlugin();

  const std::wstring& windowsPath() const { return m_file.windowsPath(); }
  // The library's own path, as the registrar writes it.
  std::wstring modulePath() const;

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

  TemporaryMachine m_machine;
  test_support::InstalledFile m_file;
  std::unique_ptr<std::remove_pointer_t<HMODULE>, Unloader> m_module;
};
