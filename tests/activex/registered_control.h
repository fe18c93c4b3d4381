// The plug-in library installed in the machine's system directory and
// registered there, as an installer leaves it, for a whole test program:
// COM finds the control's class through the registry. The allowed sites
// are the installer's (FB_ALLOWED_DOMAINS, read when it registers).
#pragma once

#include <windows.h>

#include <string>

#include "support/installed_plugin_library.h"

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
    return m_library.find<Function>(name);
  }

 private:
  test_support::InstalledPluginLibrary m_library;
};

// The control's class, from the identifiers' header.
CLSID ControlClass();
