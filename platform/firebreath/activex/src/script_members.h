// The members of a script object of ours as script reaches them through
// IDispatch: each name the object registered has the DISPID of its place
// among them (from 1), matched case-sensitively; DISPID_VALUE reads the
// `value` property. A method call answers a promise object; a property
// read the property's value (a promise object while it is pending); a
// property put sets it. While the instance refuses script (the site lock)
// a method's promise fails with the refusal, and property reads and writes
// fail at once with it.
#pragma once

#include <JSAPI.h>
#include <oaidl.h>

#include <memory>

#include "instance.h"

namespace activex {

class ScriptMembers {
 public:
  ScriptMembers(std::shared_ptr<Instance> instance, FB::JSAPIWeakPtr api);

  HRESULT memberId(const wchar_t* name, DISPID* id) const;
  HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception) const;
  HRESULT memberName(DISPID id, BSTR* name) const;
  HRESULT nextMember(DISPID after, DISPID* next) const;

  // Null once the framework's object is gone.
  FB::JSAPIPtr api() const { return m_api.lock(); }
  const std::shared_ptr<Instance>& instance() const { return m_instance; }

 private:
  VARIANT answer(const FB::JSAPIPtr& api, const std::string& name, WORD flags, const DISPPARAMS* parameters) const;

  const std::shared_ptr<Instance> m_instance;
  const FB::JSAPIWeakPtr m_api;
};

}  // namespace activex
