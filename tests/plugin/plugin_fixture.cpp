/*
 * Makes a plug-in on the fake provider for each test and turns its promises into plain results,
 * exceptions or failure texts.
 */
#include "plugin_fixture.h"

#include <FactoryBase.h>
#include <gtest/gtest.h>

#include "plugin/plugin_identity.h"

void PluginTest::SetUp() {
  FakeProviderTest::SetUp();
  plugin = getFactoryInstance()->createPlugin(kPluginMimeType);
  plugin->setHost(std::make_shared<FB::BrowserHost>());
  api = plugin->getRootJSAPI();
}

void PluginTest::TearDown() {
  // The plug-in goes before the fake provider is torn down, in the reverse order of SetUp.
  api.reset();
  plugin.reset();
  FakeProviderTest::TearDown();
}

FB::variant PluginTest::call(const std::string& method, const FB::VariantList& arguments) {
  return api->Invoke(method, arguments).value();
}

std::string PluginTest::failureOf(const std::string& method, const FB::VariantList& arguments) {
  try {
    call(method, arguments);
  } catch (const std::exception& failure) {
    return failure.what();
  }
  // Reached only when nothing was thrown; the test is marked failed but goes on.
  ADD_FAILURE() << method << " succeeded";
  return {};
}

std::string PluginTest::openSession(const std::string& cryptoType) {
  return call("InitSession", {cryptoType, std::wstring(L"")}).convert_cast<std::string>();
}
