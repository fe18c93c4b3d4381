// No ActiveX control yet (it needs COM itself): COM finds no class here.
// Registration applies the library's own scripts. Unloading waits for the
// instances of the other bindings.
#include <PluginCore.h>

#include "library_exports.h"
#include "module_registration.h"

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID, REFIID, LPVOID* object) {
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow(void) {
  return FB::PluginCore::liveInstanceCount() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer(void) { return FB::registrar::UpdateModuleRegistration(true); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer(void) {
  return FB::registrar::UpdateModuleRegistration(false);
}

// The command line names nothing here: the allowed domains come from the
// installer's environment (module_registration.h).
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR) {
  return FB::registrar::UpdateModuleRegistration(install != FALSE);
}
