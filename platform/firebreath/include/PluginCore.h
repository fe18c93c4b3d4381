// FB::PluginCore: one plug-in instance, as the framework drives it. The
// plug-in derives from it and makes its root script object in createJSAPI.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "APITypes.h"
#include "PluginEvents.h"
#include "PluginEventSource.h"

namespace FB {

class PluginCore : public std::enable_shared_from_this<PluginCore> {
 public:
  PluginCore();
  PluginCore(const PluginCore&) = delete;
  PluginCore& operator=(const PluginCore&) = delete;
  virtual ~PluginCore();

  // How many plug-in instances the process has: the library may be unloaded
  // only when none is left.
  static std::size_t liveInstanceCount();

  // Whether the plug-in handled the event; the base handles none.
  virtual bool handleEvent(PluginEvent* event, PluginEventSource* source);
  // After the instance is set up and its page parameters are read.
  virtual void onPluginReady() {}
  // Before the instance goes.
  virtual void shutdown() {}
  virtual JSAPIPtr createJSAPI() = 0;
  virtual bool isWindowless() { return false; }

  // The binding sets the host before it asks for the root script object.
  void setHost(const BrowserHostPtr& host);
  BrowserHostPtr getHost() const;

  // The instance's script object: made by createJSAPI on the first call and
  // kept; later calls answer the same object.
  JSAPIPtr getRootJSAPI();
  // Invalidates the root script object and gives it up; holders elsewhere
  // keep an object that no longer answers.
  void releaseRootJSAPI();

  // The plug-in itself; the plug-in must be owned by a shared pointer.
  std::shared_ptr<PluginCore> ptr() { return shared_from_this(); }

 private:
  // Recursive: createJSAPI may ask for the host.
  mutable std::recursive_mutex m_mutex;
  BrowserHostPtr m_host;
  JSAPIPtr m_rootJSAPI;
};

}  // namespace FB
