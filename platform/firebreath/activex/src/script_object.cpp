#include "script_object.h"

#include "script_dispatch.h"

namespace activex {

namespace {

class ScriptObject : public ScriptDispatch<> {
 public:
  ScriptObject(const std::shared_ptr<Instance>& instance, const FB::JSAPIPtr& api) : ScriptDispatch(instance, api) {
    instance->host()->retainJSAPIPtr(api);
  }
  ~ScriptObject() override {
    if (const FB::JSAPIPtr api = members().api()) members().instance()->host()->releaseJSAPIPtr(api);
  }
};

}  // namespace

ComPtr<IDispatch> MakeScriptObject(const std::shared_ptr<Instance>& instance, const FB::JSAPIPtr& api) {
  return MakeObject<ScriptObject>(instance, api);
}

}  // namespace activex
