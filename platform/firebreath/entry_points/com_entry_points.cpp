// No ActiveX control yet: COM finds no class here, and registration is not
// offered. Unloading waits for the instances of the other bindings.
#include <PluginCore.h>

#include "library_exports.h"

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID, REFIID, LPVOID* object) {
  if (object != nullptr) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow(void) {
  return FB::PluginCore::liveInstanceCount() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer(void) { return E_NOTIMPL; }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer(void) { return E_NOTIMPL; }

extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL, LPCWSTR) { return E_NOTIMPL; }
