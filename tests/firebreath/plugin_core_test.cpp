// The instance side: the plug-in core's root script object and the host's
// hold on script objects handed to the page.
#include <BrowserHost.h>
#include <FactoryBase.h>
#include <PluginCore.h>
#include <PluginWindow.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "test_objects.h"

namespace {

using firebreath_test::PlainScriptObject;

class CountingPlugin : public FB::PluginCore {
 public:
  FB::JSAPIPtr createJSAPI() override {
    ++created;
    hostSeen = getHost();  // as a plug-in hands its host to its script object
    selfSeen = ptr();
    return std::make_shared<PlainScriptObject>();
  }

  int created = 0;
  FB::BrowserHostPtr hostSeen;
  std::shared_ptr<FB::PluginCore> selfSeen;
};

class CountingFactory : public FB::FactoryBase {
 public:
  FB::PluginCorePtr createPlugin(std::string) override { return std::make_shared<CountingPlugin>(); }
};

// As a binding makes an instance: factory, plug-in, host, root script object.
// The factory's name and description are the plug-in's to define; a program
// that does not call them links without them.
TEST(PluginCore, MakesOneRootScriptObjectAndKeepsIt) {
  const auto host = std::make_shared<FB::BrowserHost>();
  const auto plugin = std::static_pointer_cast<CountingPlugin>(CountingFactory().createPlugin("application/x-test"));
  plugin->setHost(host);

  const FB::JSAPIPtr root = plugin->getRootJSAPI();
  EXPECT_EQ(plugin->getRootJSAPI(), root);
  EXPECT_EQ(plugin->created, 1);
  EXPECT_EQ(plugin->hostSeen, host);
  EXPECT_EQ(plugin->selfSeen, plugin);
  plugin->selfSeen.reset();

  plugin->releaseRootJSAPI();
  EXPECT_FALSE(root->isValid()) << "a page still holding the root would reach a plug-in that is gone";
  EXPECT_EQ(root.use_count(), 1);
}

TEST(PluginCore, HandlesNoEventByDefaultAndIsWindowed) {
  CountingPlugin plugin;
  FB::PluginWindow window;
  FB::MouseDownEvent down(FB::MouseButton::left, 3, 4);
  FB::AttachedEvent attached;
  EXPECT_FALSE(plugin.handleEvent(&down, &window));
  EXPECT_FALSE(plugin.handleEvent(&attached, &window));
  EXPECT_FALSE(plugin.isWindowless());
}

// A script object that runs `onDestroyed` as it goes.
class WatchedScriptObject : public PlainScriptObject {
 public:
  explicit WatchedScriptObject(std::function<void()> onDestroyed) : m_onDestroyed(std::move(onDestroyed)) {}
  ~WatchedScriptObject() override { m_onDestroyed(); }

 private:
  std::function<void()> m_onDestroyed;
};

TEST(BrowserHost, EachRetainIsGivenUpByOneRelease) {
  const auto host = std::make_shared<FB::BrowserHost>();
  bool destroyed = false;
  FB::JSAPIPtr object = std::make_shared<WatchedScriptObject>([&] {
    destroyed = true;
    EXPECT_EQ(host->retainCount(nullptr), 0u);  // the host is not locked while an object goes
  });
  const std::weak_ptr<FB::JSAPI> watch = object;
  host->retainJSAPIPtr(object);
  host->retainJSAPIPtr(object);
  object.reset();

  host->releaseJSAPIPtr(watch.lock());
  EXPECT_EQ(host->retainCount(watch.lock()), 1u);
  EXPECT_FALSE(destroyed);
  host->releaseJSAPIPtr(watch.lock());
  EXPECT_TRUE(destroyed);
  host->releaseJSAPIPtr(std::make_shared<PlainScriptObject>());  // never retained: nothing happens
}

TEST(BrowserHost, AnObjectMayReleaseItselfAndAllAreReleasedAtTheEnd) {
  const auto host = std::make_shared<FB::BrowserHost>();
  int destroyed = 0;
  const auto make = [&] { return std::make_shared<WatchedScriptObject>([&] { ++destroyed; }); };
  auto selfReleasing = make();
  selfReleasing->registerMethod("finish", [&host, object = selfReleasing.get()](const FB::VariantList&) {
    host->releaseJSAPIPtr(object->shared_from_this());
    return FB::Promise<FB::variant>(true);
  });
  host->retainJSAPIPtr(selfReleasing);
  host->retainJSAPIPtr(make());
  host->retainJSAPIPtr(make());

  const std::weak_ptr<FB::JSAPI> watch = selfReleasing;
  selfReleasing.reset();
  EXPECT_EQ(watch.lock()->Invoke("finish", {}).value(), FB::variant(true));
  EXPECT_EQ(destroyed, 1);

  host->releaseAllJSAPIPtrs();
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
