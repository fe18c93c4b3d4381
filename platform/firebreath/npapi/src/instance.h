// One NPP instance: the plug-in and its host. The browser's NPP holds the
// owning pointer; script objects hold weak ones and answer no more once the
// instance is gone.
#pragma once

#include <BrowserHost.h>
#include <PluginCore.h>
#include <npapi_types.h>

#include <memory>

namespace npapi {

struct Instance {
  NPP npp;
  FB::PluginCorePtr plugin;
  FB::BrowserHostPtr host;
};
using InstancePtr = std::shared_ptr<Instance>;

}  // namespace npapi
