/*
 * Connects one plug-in instance to the framework: it routes window events to typed handlers,
 * creates the script object and lets go of script objects at destruction.
 */
#include "plugin/velk_browser_plugin.h"

#include <BrowserHost.h>

#include "plugin/velk_browser_plugin_api.h"

namespace {

// Calls `handler` when the event and its source are of the handler's kinds.
template <typename Event>
bool Dispatch(FB::PluginEvent* event, FB::PluginEventSource* source, bool& handled,
              bool (VelkBrowserPlugin::*handler)(Event*, FB::PluginWindow*), VelkBrowserPlugin& plugin) {
  auto* typed = dynamic_cast<Event*>(event);
  auto* window = dynamic_cast<FB::PluginWindow*>(source);
  if (typed == nullptr || window == nullptr) return false;
  // The handler's answer goes to `handled`, while the return value says only that the types
  // matched.
  handled = (plugin.*handler)(typed, window);
  return true;
}

}  // namespace

VelkBrowserPlugin::~VelkBrowserPlugin() {
  releaseRootJSAPI();
  if (const auto host = getHost()) host->releaseAllJSAPIPtrs();
}

bool VelkBrowserPlugin::handleEvent(FB::PluginEvent* event, FB::PluginEventSource* source) {
  bool handled = false;
  // The chain stops at the first match, even when its handler answers false. A mouse move fails
  // two casts, then reaches onMouseMove.
  Dispatch(event, source, handled, &VelkBrowserPlugin::onMouseDown, *this) ||
      Dispatch(event, source, handled, &VelkBrowserPlugin::onMouseUp, *this) ||
      Dispatch(event, source, handled, &VelkBrowserPlugin::onMouseMove, *this) ||
      Dispatch(event, source, handled, &VelkBrowserPlugin::onWindowAttached, *this) ||
      Dispatch(event, source, handled, &VelkBrowserPlugin::onWindowDetached, *this);
  return handled;
}

FB::JSAPIPtr VelkBrowserPlugin::createJSAPI() {
  // The script object keeps only a weak pointer to the plug-in, so the two do not own each other.
  const auto self = std::static_pointer_cast<VelkBrowserPlugin>(ptr());
  return std::make_shared<VelkBrowserPluginAPI>(self, getHost());
}
