// The plug-in library's NPAPI and COM exports, with their Windows
// signatures. Of the bindings only FireWyrm is built so far: the NPAPI and
// COM class exports answer what Windows answers for a binding a library
// does not offer; the registration exports work (registrar/).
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

// NPAPI's tables stay opaque: nothing reads them yet.
typedef int16_t NPError;
struct NPPluginFuncs;
struct NPNetscapeFuncs;
#define NPERR_GENERIC_ERROR 1

extern "C" {

FB_LIBRARY_EXPORT NPError WINAPI NP_GetEntryPoints(NPPluginFuncs* pluginFunctions);
FB_LIBRARY_EXPORT NPError WINAPI NP_Initialize(NPNetscapeFuncs* browserFunctions);
FB_LIBRARY_EXPORT NPError WINAPI NP_Shutdown(void);

FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object);
// S_FALSE while plug-in instances live.
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer(void);
FB_LIBRARY_EXPORT HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR commandLine);

}  // extern "C"
