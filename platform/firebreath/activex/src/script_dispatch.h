// The COM face of one script object of ours (script_members.h says what
// script sees of it); the control adds its own interfaces as Others.
#pragma once

#include <memory>

#include "dispatch_object.h"
#include "own_script_object.h"
#include "script_members.h"

namespace activex {

template <typename... Others>
class ScriptDispatch : public DispatchObject<OwnScriptObject, Others...> {
 public:
  ScriptDispatch(std::shared_ptr<Instance> instance, FB::JSAPIWeakPtr api)
      : m_members(std::move(instance), std::move(api)) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                        IServiceProvider*) override {
    return m_members.invoke(id, flags, parameters, result, exception);
  }
  STDMETHODIMP GetMemberName(DISPID id, BSTR* name) override { return m_members.memberName(id, name); }
  STDMETHODIMP GetNextDispID(DWORD, DISPID id, DISPID* next) override { return m_members.nextMember(id, next); }

  FB::JSAPIPtr scriptObject() override { return m_members.api(); }

 protected:
  HRESULT memberId(const wchar_t* name, DISPID* id) override {
    if (name == nullptr || id == nullptr) return E_POINTER;
    return m_members.memberId(name, id);
  }
  void* findOther(REFIID interfaceId) override {
    return interfaceId == IID_OwnScriptObject ? static_cast<OwnScriptObject*>(this) : nullptr;
  }

  const ScriptMembers& members() const { return m_members; }

 private:
  ScriptMembers m_members;
};

}  // namespace activex
