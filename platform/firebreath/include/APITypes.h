// The framework's object kinds by name, for headers that only pass them on.
#pragma once

#include <memory>

namespace FB {

class JSAPI;
class JSObject;
class BrowserHost;
class PluginCore;
class FactoryBase;

// Script objects: ours, handed to the page.
using JSAPIPtr = std::shared_ptr<JSAPI>;
using JSAPIWeakPtr = std::weak_ptr<JSAPI>;
// Page objects: the page's, handed to us.
using JSObjectPtr = std::shared_ptr<JSObject>;
using BrowserHostPtr = std::shared_ptr<BrowserHost>;
using PluginCorePtr = std::shared_ptr<PluginCore>;
using FactoryBasePtr = std::shared_ptr<FactoryBase>;

}  // namespace FB
