// The plug-in's table: the instance calls the browser makes.
#include "plugin_functions.h"

#include <FactoryBase.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "browser.h"
#include "instance.h"
#include "script_object.h"

namespace npapi {

namespace {

// A browser reaches the script object through getvalue; a table too short to
// hold it is of no use.
constexpr std::size_t kNeededPluginSize = offsetof(NPPluginFuncs, getvalue) + sizeof(NPPluginFuncs::getvalue);

InstancePtr* Holder(NPP npp) { return npp ? static_cast<InstancePtr*>(npp->pdata) : nullptr; }

// A failing shutdown must not keep the instance's objects alive.
void TearDown(const Instance& instance) {
  try {
    instance.plugin->shutdown();
  } catch (...) {
  }
  instance.plugin->releaseRootJSAPI();
  instance.host->releaseAllJSAPIPtrs();
}

NPError NewInstance(char* mimeType, NPP npp, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  if (!npp) return NPERR_INVALID_INSTANCE_ERROR;
  try {
    const std::string mimetype = mimeType ? mimeType : "";
    const FB::FactoryBasePtr factory = getFactoryInstance();
    const FB::PluginCorePtr plugin = factory->createPlugin(mimetype);
    if (!plugin) return NPERR_INVALID_PLUGIN_ERROR;
    auto instance = std::make_shared<Instance>(Instance{npp, plugin, std::make_shared<FB::BrowserHost>(),
                                                        factory->getPluginName(mimetype),
                                                        factory->getPluginDescription(mimetype)});
    plugin->setHost(instance->host);
    try {
      plugin->onPluginReady();
    } catch (...) {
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
  const std::unique_ptr<InstancePtr> holder(Holder(npp));
  if (!holder) return NPERR_INVALID_INSTANCE_ERROR;
  npp->pdata = nullptr;
  if (saved) *saved = nullptr;
  TearDown(**holder);
  return NPERR_NO_ERROR;
}

// Without an instance the browser asks about the library itself, for no
// MIME type in particular.
const std::string& LibraryName() {
  static const std::string name = getFactoryInstance()->getPluginName("");
  return name;
}

const std::string& LibraryDescription() {
  static const std::string description = getFactoryInstance()->getPluginDescription("");
  return description;
}

// The text stays the plug-in's; the browser only reads it.
NPError AnswerText(const std::string& text, void* value) {
  *static_cast<const char**>(value) = text.c_str();
  return NPERR_NO_ERROR;
}

NPError AnswerScriptObject(const InstancePtr& instance, void* value) {
  const FB::JSAPIPtr root = instance->plugin->getRootJSAPI();
  if (!root) return NPERR_GENERIC_ERROR;
  *static_cast<NPObject**>(value) = NewScriptObject(instance, root);
  return NPERR_NO_ERROR;
}

NPError AnswerQuery(NPP npp, NPPVariable variable, void* value) {
  if (!npp) {
    if (variable == NPPVpluginNameString) return AnswerText(LibraryName(), value);
    if (variable == NPPVpluginDescriptionString) return AnswerText(LibraryDescription(), value);
    return NPERR_INVALID_INSTANCE_ERROR;
  }
  const InstancePtr* holder = Holder(npp);
  if (!holder) return NPERR_INVALID_INSTANCE_ERROR;
  switch (variable) {
    case NPPVpluginNameString:
      return AnswerText((*holder)->name, value);
    case NPPVpluginDescriptionString:
      return AnswerText((*holder)->description, value);
    case NPPVpluginScriptableNPObject:
      return AnswerScriptObject(*holder, value);
    default:
      return NPERR_INVALID_PARAM;
  }
}

NPError GetValue(NPP npp, NPPVariable variable, void* value) {
  if (!value) return NPERR_INVALID_PARAM;
  try {
    return AnswerQuery(npp, variable, value);
  } catch (const std::bad_alloc&) {
    return NPERR_OUT_OF_MEMORY_ERROR;
  } catch (...) {
    return NPERR_GENERIC_ERROR;
  }
}

// A windowless plug-in with nothing to draw: window and events are ignored.
NPError SetValue(NPP, NPNVariable, void*) { return NPERR_GENERIC_ERROR; }
NPError SetWindow(NPP, void*) { return NPERR_NO_ERROR; }
int16_t HandleEvent(NPP, void*) { return 0; }

}  // namespace

NPError FillPluginFunctions(NPPluginFuncs* functions) {
  if (!functions || functions->size < kNeededPluginSize) return NPERR_INVALID_FUNCTABLE_ERROR;
  // Only whole fields of the caller's table: setvalue, the one after
  // getvalue, goes only into a table that has room for all of ours.
  const std::size_t extent = functions->size >= sizeof(NPPluginFuncs) ? sizeof(NPPluginFuncs) : kNeededPluginSize;
  NPPluginFuncs filled{};
  filled.size = static_cast<uint16_t>(extent);
  filled.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  filled.newp = NewInstance;
  filled.destroy = DestroyInstance;
  filled.setwindow = SetWindow;
  filled.event = HandleEvent;
  filled.getvalue = GetValue;
  filled.setvalue = SetValue;
  std::memcpy(functions, &filled, extent);
  return NPERR_NO_ERROR;
}

}  // namespace npapi
