// The NPAPI entry points and the instance calls of the plug-in's table.
#include <npapi_exports.h>

#include <FactoryBase.h>

#include <cstddef>
#include <memory>

#include "browser.h"
#include "instance.h"
#include "script_object.h"

namespace npapi {

namespace {

// The browser calls this binding needs, last among them the one to reach its thread.
constexpr std::size_t kNeededBrowserSize =
    offsetof(NPNetscapeFuncs, pluginthreadasynccall) + sizeof(NPNetscapeFuncs::pluginthreadasynccall);

// Null covers both a missing NPP and one whose `pdata` is empty, as it is after DestroyInstance.
InstancePtr* Holder(NPP npp) { return npp ? static_cast<InstancePtr*>(npp->pdata) : nullptr; }

// A failing shutdown must not keep the instance's objects alive.
void TearDown(const Instance& instance) {
  try {
    instance.plugin->shutdown();
  } catch (...) {
  }
  // Both releases run even when shutdown threw.
  instance.plugin->releaseRootJSAPI();
  instance.host->releaseAllJSAPIPtrs();
}

// `pdata` is written last, after the plug-in has reported ready, so a failed start leaves no
// holder behind. Exceptions become error codes here because they must not cross into the browser.
NPError NewInstance(char* mimeType, NPP npp, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  if (!npp) return NPERR_INVALID_INSTANCE_ERROR;
  try {
    const FB::PluginCorePtr plugin = getFactoryInstance()->createPlugin(mimeType ? mimeType : "");
    if (!plugin) return NPERR_INVALID_PLUGIN_ERROR;
    auto instance = std::make_shared<Instance>(Instance{npp, plugin, std::make_shared<FB::BrowserHost>()});
    plugin->setHost(instance->host);
    try {
      plugin->onPluginReady();
    } catch (...) {
      // No holder exists yet, so DestroyInstance could not clean up this instance. It is torn down
      // here, and the rethrow lets the outer handlers choose the error code.
      TearDown(*instance);
      throw;
    }
    npp->pdata = new InstancePtr(std::move(instance));
    return NPERR_NO_ERROR;
  } catch (const std::bad_alloc&) {
    return NPERR_OUT_OF_MEMORY_ERROR;
  } catch (...) {
    return NPERR_GENERIC_ERROR;
  }
}

NPError DestroyInstance(NPP npp, NPSavedData** saved) {
  // Takes over the holder, which is deleted on return. Code that has locked its weak pointer can
  // still keep the Instance alive a little longer.
  const std::unique_ptr<InstancePtr> holder(Holder(npp));
  if (!holder) return NPERR_INVALID_INSTANCE_ERROR;
  // Cleared before TearDown, so a call that comes back during shutdown gets the invalid-instance
  // error instead of a half-closed plug-in.
  npp->pdata = nullptr;
  if (saved) *saved = nullptr;
  TearDown(**holder);
  return NPERR_NO_ERROR;
}

NPError GetValue(NPP npp, NPPVariable variable, void* value) {
  const InstancePtr* holder = Holder(npp);
  if (!holder) return NPERR_INVALID_INSTANCE_ERROR;
  // The name and description queries are refused too; the scriptable root object is the one value
  // answered here.
  if (variable != NPPVpluginScriptableNPObject || !value) return NPERR_INVALID_PARAM;
  try {
    const FB::JSAPIPtr root = (*holder)->plugin->getRootJSAPI();
    if (!root) return NPERR_GENERIC_ERROR;
    *static_cast<NPObject**>(value) = NewScriptObject(*holder, root);
    return NPERR_NO_ERROR;
  } catch (const std::bad_alloc&) {
    return NPERR_OUT_OF_MEMORY_ERROR;
  } catch (...) {
    return NPERR_GENERIC_ERROR;
  }
}

// A windowless plug-in with nothing to draw: window and events are ignored.
NPError SetValue(NPP, NPNVariable, void*) { return NPERR_GENERIC_ERROR; }
NPError SetWindow(NPP, void*) { return NPERR_NO_ERROR; }
// Zero tells the browser that the event was not handled.
int16_t HandleEvent(NPP, void*) { return 0; }

NPError FillPluginFunctions(NPPluginFuncs* functions) {
  if (!functions) return NPERR_INVALID_FUNCTABLE_ERROR;
  *functions = NPPluginFuncs{};
  functions->size = sizeof(NPPluginFuncs);
  // With major 0 and minor 27 this gives (0 << 8) | 27 = 27.
  functions->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  functions->newp = NewInstance;
  functions->destroy = DestroyInstance;
  functions->setwindow = SetWindow;
  functions->event = HandleEvent;
  functions->getvalue = GetValue;
  functions->setvalue = SetValue;
  return NPERR_NO_ERROR;
}

NPError KeepBrowserFunctions(const NPNetscapeFuncs* functions) {
  if (!functions) return NPERR_INVALID_FUNCTABLE_ERROR;
  // The high byte is the major version: 27 >> 8 is 0 and passes, 256 >> 8 is 1 and is refused. The
  // size test refuses a table that ends before pluginthreadasynccall. That slot is also the last
  // in the record, so the whole-record copy in KeepBrowser stays inside the browser's table.
  if ((functions->version >> 8) > NP_VERSION_MAJOR || functions->size < kNeededBrowserSize) {
    return NPERR_INCOMPATIBLE_VERSION_ERROR;
  }
  KeepBrowser(*functions);
  return NPERR_NO_ERROR;
}

}  // namespace

}  // namespace npapi

extern "C" {

// Does not touch the browser's table, so it works before or after NP_Initialize.
NPError NP_CALLBACK NP_GetEntryPoints(NPPluginFuncs* pluginFunctions) {
  return npapi::FillPluginFunctions(pluginFunctions);
}

#if defined(_WIN32)
NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions) {
  return npapi::KeepBrowserFunctions(browserFunctions);
}
#else
NPError NP_CALLBACK NP_Initialize(NPNetscapeFuncs* browserFunctions, NPPluginFuncs* pluginFunctions) {
  const NPError kept = npapi::KeepBrowserFunctions(browserFunctions);
  // The plug-in's table is left untouched when the browser's was refused.
  return kept != NPERR_NO_ERROR ? kept : npapi::FillPluginFunctions(pluginFunctions);
}
#endif

NPError NP_CALLBACK NP_Shutdown(void) { return NPERR_NO_ERROR; }

}  // extern "C"
