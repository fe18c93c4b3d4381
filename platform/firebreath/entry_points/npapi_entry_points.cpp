// No NPAPI binding yet: a browser that tries one gets the generic error.
#include "library_exports.h"

extern "C" NPError WINAPI NP_GetEntryPoints(NPPluginFuncs*) { return NPERR_GENERIC_ERROR; }

extern "C" NPError WINAPI NP_Initialize(NPNetscapeFuncs*) { return NPERR_GENERIC_ERROR; }

extern "C" NPError WINAPI NP_Shutdown(void) { return NPERR_GENERIC_ERROR; }
