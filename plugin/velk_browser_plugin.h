// VelkBrowserPlugin: one plug-in instance of a page. It draws nothing and
// handles no event; it makes the page-script object when first asked.
#pragma once

#include <PluginCore.h>
#include <PluginEvents.h>
#include <PluginWindow.h>

class VelkBrowserPlugin : public FB::PluginCore {
 public:
  static void staticInitialize() {}
  static void staticDeinitialize() {}

  VelkBrowserPlugin() = default;
  // Gives up the page-script object and the host's retained objects first.
  ~VelkBrowserPlugin() override;

  bool handleEvent(FB::PluginEvent* event, FB::PluginEventSource* source) override;
  void onPluginReady() override {}
  void shutdown() override {}
  FB::JSAPIPtr createJSAPI() override;
  bool isWindowless() override { return false; }

  bool onMouseDown(FB::MouseDownEvent*, FB::PluginWindow*) { return false; }
  bool onMouseUp(FB::MouseUpEvent*, FB::PluginWindow*) { return false; }
  bool onMouseMove(FB::MouseMoveEvent*, FB::PluginWindow*) { return false; }
  bool onWindowAttached(FB::AttachedEvent*, FB::PluginWindow*) { return false; }
  bool onWindowDetached(FB::DetachedEvent*, FB::PluginWindow*) { return false; }
};
