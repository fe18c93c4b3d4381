// FB::FactoryBase: the plug-in library's factory of instances, and the hook
// through which every binding finds it.
#pragma once

#include <memory>
#include <string>

#include "APITypes.h"

namespace FB {

class FactoryBase : public std::enable_shared_from_this<FactoryBase> {
 public:
  FactoryBase() = default;
  FactoryBase(const FactoryBase&) = delete;
  FactoryBase& operator=(const FactoryBase&) = delete;
  virtual ~FactoryBase() = default;

  // One new plug-in instance for a page that embeds the MIME type.
  virtual PluginCorePtr createPlugin(std::string mimetype) = 0;
  // The start and end of the process's use of the library.
  virtual void globalPluginInitialize() {}
  virtual void globalPluginDeinitialize() {}

  // Defined by the plug-in, not by the framework.
  std::string getPluginName(std::string mimetype);
  std::string getPluginDescription(std::string mimetype);
};

}  // namespace FB

// Defined by the plug-in: the process's one factory.
std::shared_ptr<FB::FactoryBase> getFactoryInstance();
