// Small objects of both sides for the framework's tests.
#pragma once

#include <JSAPIAuto.h>
#include <JSObject.h>

#include <string>
#include <utility>
#include <vector>

namespace firebreath_test {

// A script object with nothing but the built-in members.
class PlainScriptObject : public FB::JSAPIAuto {
 public:
  PlainScriptObject() : FB::JSAPIAuto("<plain>") {}
};

// A page object whose answers the test gives: every call is recorded and
// answers a promise the test settles through `answers`.
class ScriptedPageObject : public FB::JSObject {
 public:
  struct Call {
    std::string name;
    FB::VariantList args;
    FB::Deferred<FB::variant> answer;
  };

  FB::Promise<FB::variant> Invoke(const std::string& name, const FB::VariantList& args) override {
    calls.push_back(Call{name, args, FB::Deferred<FB::variant>()});
    return calls.back().answer.promise();
  }

  std::vector<Call> calls;
};

}  // namespace firebreath_test
