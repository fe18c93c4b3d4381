/*
 * Calls a plug-in straight through its script object, with no message binding between.
 * Construction has a fixed order: the fake machine, the plug-in, its host, and then the root
 * object that later calls go to.
 */
#include "plugin_instance.h"

#include <BrowserHost.h>
#include <FactoryBase.h>

#include <cstdlib>
#include <exception>
#include <map>

#include "fuzz_machine.h"
#include "plugin/plugin_identity.h"

namespace fuzz {

PluginInstance::PluginInstance() {
  UseFakeMachine();
  m_plugin = getFactoryInstance()->createPlugin(kPluginMimeType);
  m_plugin->setHost(std::make_shared<FB::BrowserHost>());
  m_api = m_plugin->getRootJSAPI();
}

PluginInstance::~PluginInstance() {
  m_api.reset();
  m_plugin.reset();
}

std::optional<FB::variant> PluginInstance::call(const std::string& method, const FB::VariantList& arguments) {
  try {
    // Taking the value stays inside the try, so a throw there counts as a rejection just like one
    // from the call itself.
    return m_api->Invoke(method, arguments).value();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const std::string& PluginInstance::session(const std::string& cryptoType) {
  // Static, so the ids outlive any one instance.
  static std::map<std::string, std::string> sessions;
  auto found = sessions.find(cryptoType);
  if (found == sessions.end()) {
    const std::optional<FB::variant> id = call("InitSession", {cryptoType, std::wstring()});
    if (!id) std::abort();
    found = sessions.emplace(cryptoType, id->convert_cast<std::string>()).first;
  }
  return found->second;
}

PluginInstance& Plugin() {
  static PluginInstance instance;
  return instance;
}

}  // namespace fuzz
