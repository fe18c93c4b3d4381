// The plug-in library's exports: NPAPI's are the binding's (npapi/), the
// COM ones are declared here with their Windows signatures. The COM class
// export answers what Windows answers for a binding a library does not
// offer; the registration exports work (registrar/).
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <objbase.h>

#include <cstdint>

#if defined(_WIN32)
#include <olectl.h>  // declares the registration exports: ours must agree
#define FB_LIBRARY_EXPORT
#else
#define FB_LIBRARY_EXPORT __attribute__((visibility("default")))
#endif

// By path, so that programs including this header need no other folder.
#include "../npapi/include/npapi_exports.h"

extern "C" {

FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object);
// S_FALSE while plug-in instances live.
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR commandLine);

}  // extern "C"
