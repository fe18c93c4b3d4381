/*
 * Checks the shell that the browser host sees: the factory, the plug-in object it makes, and the
 * root script object that the plug-in hands out. The cases stay on that level and open no provider
 * session.
 */
#include <BrowserHost.h>
#include <FactoryBase.h>
#include <PluginEvents.h>
#include <PluginWindow.h>
#include <gtest/gtest.h>

#include "plugin/plugin_factory.h"
#include "plugin/velk_browser_plugin.h"
#include "plugin/velk_browser_plugin_api.h"

namespace {

// The MIME type does not affect which plug-in is made or its name, but the description is given
// for the plug-in's own type alone and is empty for others.
TEST(PluginShell, OneFactoryMakesPluginsForAnyMimeType) {
  const auto factory = getFactoryInstance();
  EXPECT_EQ(factory, getFactoryInstance());
  for (const char* mime : {"application/x-velkbrowserplugin", "", "text/plain"}) {
    EXPECT_NE(std::dynamic_pointer_cast<VelkBrowserPlugin>(factory->createPlugin(mime)), nullptr) << mime;
    EXPECT_EQ(factory->getPluginName(mime), "VelkBrowserPlugin") << mime;
  }
  EXPECT_EQ(factory->getPluginDescription("application/x-velkbrowserplugin"), "Velk Browser Plugin");
  EXPECT_EQ(factory->getPluginDescription(""), "");
  EXPECT_EQ(factory->getPluginDescription("text/plain"), "");
}

TEST(PluginShell, HandlesNoEventAndIsWindowed) {
  VelkBrowserPlugin plugin;
  FB::PluginWindow window;
  FB::PluginEventSource other;
  FB::MouseDownEvent down(FB::MouseButton::left, 1, 2);
  FB::AttachedEvent attached;
  FB::DetachedEvent detached;
  // Each event is sent from a window and from a plain event source, so refusing it cannot depend
  // on where it came from.
  for (FB::PluginEvent* event : std::initializer_list<FB::PluginEvent*>{&down, &attached, &detached}) {
    EXPECT_FALSE(plugin.handleEvent(event, &window));
    EXPECT_FALSE(plugin.handleEvent(event, &other));
  }
  EXPECT_FALSE(plugin.isWindowless());
}

TEST(PluginShell, RootScriptObjectIsMadeOnce) {
  const auto plugin = getFactoryInstance()->createPlugin("application/x-velkbrowserplugin");
  // The host is set before the root object is first asked for, as a browser would do it.
  plugin->setHost(std::make_shared<FB::BrowserHost>());
  const FB::JSAPIPtr root = plugin->getRootJSAPI();
  EXPECT_NE(std::dynamic_pointer_cast<VelkBrowserPluginAPI>(root), nullptr);
  // A second request must return the same object, so that whatever it holds is not lost between
  // requests.
  EXPECT_EQ(plugin->getRootJSAPI(), root);
}

}  // namespace
