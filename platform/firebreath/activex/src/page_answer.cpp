#include "page_answer.h"

#include <JSExceptions.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "dispatch_object.h"
#include "invoke_frame.h"
#include "script_call.h"
#include "values.h"

namespace activex {

namespace {

std::string ReasonText(const VARIANT* reason) {
  constexpr char kNoMessage[] = "The page failed without a message";
  try {
    if (reason != nullptr && V_VT(reason) == VT_BSTR) return Utf8Text(TextOf(V_BSTR(reason)));
    if (reason != nullptr && V_VT(reason) == VT_DISPATCH && V_DISPATCH(reason) != nullptr) {
      if (const std::optional<DISPID> member = FindMember(V_DISPATCH(reason), L"message")) {
        const Variant message = GetMember(V_DISPATCH(reason), *member, kNoMessage);
        if (V_VT(&message.value()) == VT_BSTR) return Utf8Text(TextOf(V_BSTR(&message.value())));
      }
    }
  } catch (const FB::script_error&) {
  }
  return kNoMessage;
}

// One of the two functions handed to the thenable's `then`: each settles
// the plug-in's promise, whichever script calls first.
class SettleFunction : public DispatchObject<> {
 public:
  SettleFunction(std::weak_ptr<Instance> instance, FB::Deferred<FB::variant> answer, bool resolves)
      : m_instance(std::move(instance)), m_answer(std::move(answer)), m_resolves(resolves) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                        IServiceProvider*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr) VariantInit(result);
    const std::shared_ptr<Instance> instance = m_instance.lock();
    if (!instance) return S_OK;  // nothing waits any more
    const std::vector<const VARIANT*> arguments = PositionalArguments(parameters);
    const VARIANT* given = arguments.empty() ? nullptr : arguments[0];
    if (!m_resolves) {
      m_answer.reject(FB::script_error(ReasonText(given)));
      return S_OK;
    }
    Variant empty;
    const FB::Deferred<FB::variant> answer = m_answer;
    // A thenable may resolve with another one; that is awaited too.
    PageAnswer(given ? *given : empty.value(), instance)
        .done([answer](const FB::variant& value) { answer.resolve(value); })
        .fail([answer](std::exception_ptr error) { answer.reject(error); });
    return S_OK;
  }

 protected:
  HRESULT memberId(const wchar_t*, DISPID* id) override {
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

 private:
  const std::weak_ptr<Instance> m_instance;
  const FB::Deferred<FB::variant> m_answer;
  const bool m_resolves;
};

FB::Promise<FB::variant> Await(IDispatch* thenable, DISPID then, const std::shared_ptr<Instance>& instance) {
  const FB::Deferred<FB::variant> answer;
  std::vector<Variant> functions;
  functions.push_back(ObjectVariant(MakeObject<SettleFunction>(instance, answer, true).Get()));
  functions.push_back(ObjectVariant(MakeObject<SettleFunction>(instance, answer, false).Get()));
  CallMember(thenable, then, std::move(functions), "The page call then failed");
  return answer.promise();
}

}  // namespace

FB::Promise<FB::variant> PageAnswer(const VARIANT& answer, const std::shared_ptr<Instance>& instance) {
  try {
    if (V_VT(&answer) == VT_DISPATCH && V_DISPATCH(&answer) != nullptr) {
      if (const std::optional<DISPID> then = FindMember(V_DISPATCH(&answer), L"then")) {
        return Await(V_DISPATCH(&answer), *then, instance);
      }
    }
    return FB::Promise<FB::variant>(FromScript(answer, instance));
  } catch (...) {
    return FB::Promise<FB::variant>::rejected(std::current_exception());
  }
}

}  // namespace activex
