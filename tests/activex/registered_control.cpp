#include "registered_control.h"

#include <cstdlib>
#include <stdexcept>

#include "plugin/resources/registration_ids.h"

namespace {

using Registration = HRESULT STDAPICALLTYPE();

}  // namespace

RegisteredControl::RegisteredControl(const std::string& allowedDomains)
    : m_file(L"npVelkBrowserPlugin.dll", PLUGIN_LIBRARY_FILE), m_module(LoadLibraryW(m_file.windowsPath().c_str())) {
  if (!m_module) throw std::runtime_error("cannot load the plug-in library: " + std::to_string(GetLastError()));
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
