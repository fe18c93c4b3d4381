// COM finds the ActiveX control's class here on Windows; elsewhere there is
// no COM to host it, and no class. Registration applies the library's own
// scripts. Unloading waits for the plug-in instances of every binding and,
// on Windows, for the control's COM objects and server locks.
#include <PluginCore.h>

#include "library_exports.h"
#include "module_registration.h"

#if defined(_WIN32)
#include "activex_exports.h"
#endif

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object) {
#if defined(_WIN32)
  return activex::GetClassObject(classId, interfaceId, object);
#else
  (void)classId;
  (void)interfaceId;
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
#endif
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow(void) {
  bool inUse = FB::PluginCore::liveInstanceCount() != 0;
#if defined(_WIN32)
  inUse = inUse || activex::InUse();
#endif
  return inUse ? S_FALSE : S_OK;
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
