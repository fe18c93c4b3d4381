// The NPAPI exports, with the signatures each platform's browsers call:
// Windows asks for the plug-in's table separately, Linux hands both tables
// to NP_Initialize.
#pragma once

#include "npapi_types.h"

#if defined(_WIN32)
#define NP_EXPORT  // exports.def names the exports
#else
#define NP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

NP_EXPORT NPError NP_CALLBACK NP_GetEntryPoints(NPPluginFuncs* pluginFunctions);
#if defined(_WIN32)
NP_EXPORT NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions);
#else
NP_EXPORT NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions, NPPluginFuncs* pluginFunctions);
#endif
NP_EXPORT NPError NP_CALLBACK NP_Shutdown(void);

}  // extern "C"
