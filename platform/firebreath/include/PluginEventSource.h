// FB::PluginEventSource: what sends a plug-in its events.
#pragma once

namespace FB {

class PluginEventSource {
 public:
  PluginEventSource() = default;
  PluginEventSource(const PluginEventSource&) = delete;
  PluginEventSource& operator=(const PluginEventSource&) = delete;
  virtual ~PluginEventSource() = default;
};

}  // namespace FB
