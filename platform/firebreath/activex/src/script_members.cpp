#include "script_members.h"

#include <JSExceptions.h>
#include <dispex.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "com_values.h"
#include "invoke_frame.h"
#include "promise_object.h"
#include "values.h"

namespace activex {

namespace {

constexpr char kDefaultProperty[] = "value";

// The name of member `id`; empty for none.
std::string MemberName(const FB::JSAPIPtr& api, DISPID id) {
  if (id == DISPID_VALUE) return api->HasProperty(kDefaultProperty) ? kDefaultProperty : "";
  const std::vector<std::string> names = api->getMemberNames();
  if (id < 1 || static_cast<size_t>(id) > names.size()) return "";
  return names[id - 1];
}

}  // namespace

ScriptMembers::ScriptMembers(std::shared_ptr<Instance> instance, FB::JSAPIWeakPtr api)
    : m_instance(std::move(instance)), m_api(std::move(api)) {}

HRESULT ScriptMembers::memberId(const wchar_t* name, DISPID* id) const {
  *id = DISPID_UNKNOWN;
  const FB::JSAPIPtr target = api();
  if (!target) return DISP_E_UNKNOWNNAME;
  try {
    const std::vector<std::string> names = target->getMemberNames();
    const auto found = std::find(names.begin(), names.end(), Utf8Text(name));
    if (found == names.end()) return DISP_E_UNKNOWNNAME;
    *id = static_cast<DISPID>(found - names.begin()) + 1;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return DISP_E_UNKNOWNNAME;
  }
}

HRESULT ScriptMembers::invoke(DISPID id, WORD flags, const DISPPARAMS* parameters, VARIANT* result,
                              EXCEPINFO* exception) const {
  try {
    const FB::JSAPIPtr target = api();
    if (!target) throw FB::object_invalidated();
    const std::string name = MemberName(target, id);
    if (name.empty()) return DISP_E_MEMBERNOTFOUND;
    Variant answered(answer(target, name, flags, parameters));
    if (result != nullptr) *result = answered.release();
    return S_OK;
  } catch (...) {
    return FailedCall(std::current_exception(), exception);
  }
}

VARIANT ScriptMembers::answer(const FB::JSAPIPtr& api, const std::string& name, WORD flags,
                              const DISPPARAMS* parameters) const {
  const std::wstring& refusal = m_instance->refusal();
  if ((flags & DISPATCH_METHOD) && api->HasMethod(name)) {
    if (!refusal.empty()) {
      return MakePromiseObject(m_instance,
                               FB::Promise<FB::variant>::rejected(FB::script_error(Utf8Text(refusal))))
          .release();
    }
    FB::VariantList arguments;
    for (const VARIANT* argument : PositionalArguments(parameters)) {
      arguments.push_back(FromScript(*argument, m_instance));
    }
    return MakePromiseObject(m_instance, api->Invoke(name, arguments)).release();
  }
  if (!api->HasProperty(name)) throw FB::invalid_member(name);
  if (!refusal.empty()) throw FB::script_error(Utf8Text(refusal));
  if (flags & DISPATCH_PROPERTYGET) {
    const FB::Promise<FB::variant> value = api->GetProperty(name);
    if (value.isPending()) return MakePromiseObject(m_instance, value).release();
    return ToScript(value.value(), m_instance).release();
  }
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    const VARIANT* assigned = AssignedValue(parameters);
    if (assigned == nullptr) throw FB::invalid_arguments("No value to set " + name + " to");
    api->SetProperty(name, FromScript(*assigned, m_instance));
    return Variant().release();
  }
  throw FB::invalid_member(name);
}

HRESULT ScriptMembers::memberName(DISPID id, BSTR* name) const {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  const FB::JSAPIPtr target = api();
  if (!target) return DISP_E_MEMBERNOTFOUND;
  try {
    const std::string member = MemberName(target, id);
    if (member.empty() || id == DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    *name = MakeBstr(WideText(member)).release();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT ScriptMembers::nextMember(DISPID after, DISPID* next) const {
  if (next == nullptr) return E_POINTER;
  *next = DISPID_STARTENUM;
  const FB::JSAPIPtr target = api();
  if (!target) return S_FALSE;
  const DISPID following = after == DISPID_STARTENUM ? 1 : after + 1;
  if (following < 1 || static_cast<size_t>(following) > target->getMemberNames().size()) return S_FALSE;
  *next = following;
  return S_OK;
}

}  // namespace activex
