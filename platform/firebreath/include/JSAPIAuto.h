// FB::JSAPIAuto: a script object whose members are registered callables,
// usually made by make_method and make_property.
//
// Beside the registered members every object has the built-in methods
// toString (the description), getAttribute(name) and setAttribute(name,
// value) (a small map of values; an unknown name reads empty), and the
// properties value (the description) and valid (false after invalidate()).
// Registering a name again replaces that member in its place.
//
// One recursive mutex guards the object: registration takes it for its
// update, and Invoke, GetProperty and SetProperty hold it from the look-up
// until the callable returns, so a member may call its own object again on
// the same thread while other threads wait.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "JSAPI.h"
#include "JSFunctors.h"
#include "MethodWrappers.h"
#include "PropertyWrappers.h"

namespace FB {

class JSAPIAuto : public JSAPI {
 public:
  explicit JSAPIAuto(const std::string& description);

  void registerMethod(const std::string& name, CallMethodFunctor method);
  void registerProperty(const std::string& name, PropertyFunctors property);

  std::vector<std::string> getMemberNames() const override;
  bool HasMethod(const std::string& name) const override;
  bool HasProperty(const std::string& name) const override;

  Promise<variant> Invoke(const std::string& name, const VariantList& args) override;
  Promise<variant> GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const variant& value) override;

  void invalidate() override;
  bool isValid() const override;

  // The built-in members.
  std::string toString() const { return m_description; }
  variant getAttribute(const std::string& name) const;
  void setAttribute(const std::string& name, const variant& value);

 private:
  void addMemberName(const std::string& name);
  void throwUnlessValid() const;

  mutable std::recursive_mutex m_mutex;
  const std::string m_description;
  bool m_valid = true;
  std::vector<std::string> m_memberNames;
  std::map<std::string, CallMethodFunctor> m_methods;
  std::map<std::string, PropertyFunctors> m_properties;
  VariantMap m_attributes;
};

}  // namespace FB
