// Applying registration scripts through the registry functions.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "registration_script.h"

namespace FB::registrar {

// A registry call that failed, with its Windows error code.
class RegistryError : public std::runtime_error {
 public:
  RegistryError(LSTATUS code, const std::string& what) : std::runtime_error(what), m_code(code) {}
  LSTATUS code() const { return m_code; }
  // What the registration exports answer for it.
  HRESULT result() const { return HRESULT_FROM_WIN32(static_cast<DWORD>(m_code)); }

 private:
  LSTATUS m_code;
};

// WriteScript creates every key and value of `roots`, first removing the
// ForceRemove and Delete keys. Throws RegistryError.
void WriteScript(const std::vector<ScriptRoot>& roots);

// RemoveScript removes the keys of `roots` with everything beneath them,
// except NoRemove keys, whose subkeys it visits instead, and Delete keys;
// keys already gone are passed over. Throws RegistryError.
void RemoveScript(const std::vector<ScriptRoot>& roots);

}  // namespace FB::registrar
