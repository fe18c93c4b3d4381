// One NPP instance: the plug-in, its host, and the plug-in's name and
// description for the instance's MIME type, which the browser may ask for.
// The browser's NPP holds the owning pointer; script objects hold weak ones
// and answer no more once the instance is gone.
#pragma once

#include <BrowserHost.h>
#include <PluginCore.h>
#include <npapi_types.h>

#include <memory>
#include <string>

namespace npapi {

struct Instance {
  NPP npp;
  FB::PluginCorePtr plugin;
  FB::BrowserHostPtr host;
  std::string name;
  std::string description;
};
using InstancePtr = std::shared_ptr<Instance>;

}  // namespace npapi
