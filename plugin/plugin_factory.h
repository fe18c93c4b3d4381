// PluginFactory: the framework's way to the plug-in, one per process.
#pragma once

#include <FactoryBase.h>

#include <string>

class PluginFactory : public FB::FactoryBase {
 public:
  // A new plug-in for any MIME type.
  FB::PluginCorePtr createPlugin(std::string mimetype) override;
  void globalPluginInitialize() override;
  void globalPluginDeinitialize() override;
};

// LookupPluginDescription answers the description registered for the MIME
// type, the empty text for any other, and "Unknown Description" when the
// lookup itself fails. The metadata is parsed at the first lookup only.
std::string LookupPluginDescription(std::string mimetype);
