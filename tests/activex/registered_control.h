// The plug-in library installed in the machine's system directory and
// registered there, as an installer leaves it, for a whole test program:
// COM finds the control's class through the registry. The allowed sites
// are the installer's (FB_ALLOWED_DOMAINS, read when it registers).
#pragma once

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "support/installed_file.h"

class RegisteredControl {
 public:
  explicit RegisteredControl(const std::string& allowedDomains);
  ~RegisteredControl();
  RegisteredControl(const RegisteredControl&) = delete;
  RegisteredControl& operator=(const RegisteredControl&) = delete;

  // The export `name` of the loaded library as a pointer to Function;
  // throws std::runtime_error.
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

  test_support::InstalledFile m_file;
  std::unique_ptr<std::remove_pointer_t<HMODULE>, Unloader> m_module;
};

// The control's class, from the identifiers' header.
CLSID ControlClass();
