#include "registered_control.h"

#include <cstdlib>
#include <stdexcept>

#include "plugin/resources/registration_ids.h"

namespace {

using Registration = HRESULT STDAPICALLTYPE();

}  // namespace

RegisteredControl::RegisteredControl(const std::string& allowedDomains) : m_library(PLUGIN_LIBRARY_FILE) {
  _putenv_s("FB_ALLOWED_DOMAINS", allowedDomains.c_str());
  const HRESULT registered = find<Registration>("DllRegisterServer")();
  _putenv_s("FB_ALLOWED_DOMAINS", "");
  if (FAILED(registered)) throw std::runtime_error("DllRegisterServer failed: " + std::to_string(registered));
}

RegisteredControl::~RegisteredControl() { find<Registration>("DllUnregisterServer")(); }

CLSID ControlClass() {
  CLSID control{};
  CLSIDFromString(L"" VELK_PLUGIN_CLASS_ID, &control);
  return control;
}
