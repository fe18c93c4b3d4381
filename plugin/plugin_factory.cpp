/*
 * Gives the framework one shared factory, which makes a new plug-in object per request and answers
 * its name and description. Descriptions come from a map built out of the metadata text at first
 * lookup and only read afterwards, so later lookups take no lock of their own.
 */
#include "plugin/plugin_factory.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <map>
#include <mutex>
#include <vector>

#include "plugin/plugin_identity.h"
#include "plugin/velk_browser_plugin.h"

namespace {

std::map<std::string, std::string> g_descriptions;
std::once_flag g_metadataParsed;

// Fills the description map from the metadata records, "mime:extensions:description;".
void ParsePluginMetadata() {
  // If the parse throws, the flag stays unset and the next lookup tries again.
  std::call_once(g_metadataParsed, [] {
    std::vector<std::string> records;
    boost::split(records, kPluginMetadata, boost::is_any_of(";"));
    for (const std::string& record : records) {
      std::vector<std::string> fields;
      boost::split(fields, record, boost::is_any_of(":"));
      // Adjacent colons keep an empty field, so "type::text" gives three and the text is at index
      // 2. The empty record after the last ";" gives one field and is skipped.
      if (fields.size() > 2) g_descriptions[fields[0]] = fields[2];
    }
  });
}

}  // namespace

std::shared_ptr<FB::FactoryBase> getFactoryInstance() {
  static const std::shared_ptr<FB::FactoryBase> factory = std::make_shared<PluginFactory>();
  return factory;
}

FB::PluginCorePtr PluginFactory::createPlugin(std::string /*mimetype*/) {
  return std::make_shared<VelkBrowserPlugin>();
}

void PluginFactory::globalPluginInitialize() { VelkBrowserPlugin::staticInitialize(); }

void PluginFactory::globalPluginDeinitialize() { VelkBrowserPlugin::staticDeinitialize(); }

std::string LookupPluginDescription(std::string mimetype) {
  try {
    ParsePluginMetadata();
    const auto found = g_descriptions.find(mimetype);
    return found == g_descriptions.end() ? std::string() : found->second;
  } catch (...) {
    return "Unknown Description";
  }
}

std::string FB::FactoryBase::getPluginName(std::string /*mimetype*/) { return kPluginName; }

std::string FB::FactoryBase::getPluginDescription(std::string mimetype) {
  return LookupPluginDescription(std::move(mimetype));
}
