// A page's plug-in instance on the fake provider, driven as a binding
// drives it: through the factory, a host and the root script object.
#pragma once

#include <BrowserHost.h>
#include <JSAPI.h>
#include <PluginCore.h>
#include <variant.h>

#include <string>

#include "support/fake_provider_environment.h"

class PluginTest : public FakeProviderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls a page method and answers its result; a rejection throws its failure.
  FB::variant call(const std::string& method, const FB::VariantList& arguments = {});
  // The text the call's promise is rejected with; a failure when it resolves.
  std::string failureOf(const std::string& method, const FB::VariantList& arguments = {});
  std::string openSession(const std::string& cryptoType = "GOST");

  FB::PluginCorePtr plugin;
  FB::JSAPIPtr api;
};
