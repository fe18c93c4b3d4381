// One plug-in instance on the fake machine, its page methods called as a
// binding calls them. A rejected call is an answer like any other; only a
// crash or a sanitizer report is a finding.
#pragma once

#include <JSAPI.h>
#include <PluginCore.h>
#include <variant.h>

#include <optional>
#include <string>

namespace fuzz {

class PluginInstance {
 public:
  PluginInstance();
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // The method's answer; nullopt when it rejected.
  std::optional<FB::variant> call(const std::string& method, const FB::VariantList& arguments);
  // A session on the crypto system's default profile, opened once per process.
  const std::string& session(const std::string& cryptoType);

 private:
  FB::PluginCorePtr m_plugin;
  FB::JSAPIPtr m_api;
};

// The process's one instance, made on the first call.
PluginInstance& Plugin();

}  // namespace fuzz
