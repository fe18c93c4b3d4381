// The NPAPI entry points: the library's start with the browser's table, and
// its end.
#include <npapi_exports.h>

#include <FactoryBase.h>

#include <cstddef>
#include <new>
#include <utility>

#include "browser.h"
#include "plugin_functions.h"

namespace npapi {

namespace {

// The browser calls this binding needs, last among them the one to reach its thread.
constexpr std::size_t kNeededBrowserSize =
    offsetof(NPNetscapeFuncs, pluginthreadasynccall) + sizeof(NPNetscapeFuncs::pluginthreadasynccall);

// Whether the factory's process-level start ran without its end since.
bool g_started = false;

NPError CheckBrowserFunctions(const NPNetscapeFuncs* functions) {
  if (!functions) return NPERR_INVALID_FUNCTABLE_ERROR;
  if ((functions->version >> 8) > NP_VERSION_MAJOR) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (functions->size < kNeededBrowserSize || !HasEveryCall(*functions)) return NPERR_INVALID_FUNCTABLE_ERROR;
  return NPERR_NO_ERROR;
}

// A second start, without an end between, only takes the browser's table again.
NPError StartLibrary(const NPNetscapeFuncs& functions) {
  if (!g_started) {
    try {
      getFactoryInstance()->globalPluginInitialize();
    } catch (const std::bad_alloc&) {
      return NPERR_OUT_OF_MEMORY_ERROR;
    } catch (...) {
      return NPERR_MODULE_LOAD_FAILED_ERROR;
    }
    g_started = true;
  }
  KeepBrowser(functions);
  return NPERR_NO_ERROR;
}

NPError EndLibrary() {
  if (!std::exchange(g_started, false)) return NPERR_NO_ERROR;
  try {
    getFactoryInstance()->globalPluginDeinitialize();
  } catch (...) {
    return NPERR_GENERIC_ERROR;
  }
  return NPERR_NO_ERROR;
}

}  // namespace

}  // namespace npapi

extern "C" {

NPError NP_CALLBACK NP_GetEntryPoints(NPPluginFuncs* pluginFunctions) {
  return npapi::FillPluginFunctions(pluginFunctions);
}

#if defined(_WIN32)
NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions) {
  const NPError checked = npapi::CheckBrowserFunctions(browserFunctions);
  return checked != NPERR_NO_ERROR ? checked : npapi::StartLibrary(*browserFunctions);
}
#else
// Both tables are checked before the library starts.
NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions, NPPluginFuncs* pluginFunctions) {
  const NPError checked = npapi::CheckBrowserFunctions(browserFunctions);
  if (checked != NPERR_NO_ERROR) return checked;
  const NPError filled = npapi::FillPluginFunctions(pluginFunctions);
  return filled != NPERR_NO_ERROR ? filled : npapi::StartLibrary(*browserFunctions);
}
#endif

NPError NP_CALLBACK NP_Shutdown(void) { return npapi::EndLibrary(); }

}  // extern "C"
