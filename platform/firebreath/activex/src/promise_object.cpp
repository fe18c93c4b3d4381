#include "promise_object.h"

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

constexpr DISPID kThen = 1;

void Call(const ComPtr<IDispatch>& function, Variant argument) {
  if (!function) return;
  std::vector<Variant> arguments;
  arguments.push_back(std::move(argument));
  CallMember(function.Get(), DISPID_VALUE, std::move(arguments), "The script's callback failed");
}

// On the script's thread. What the script's functions throw stays theirs.
void Deliver(const std::shared_ptr<Instance>& instance, const ThenCallbacks& callbacks, const FB::variant& value,
             std::exception_ptr failure) {
  if (!failure) {
    Variant converted;
    try {
      converted = ToScript(value, instance);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) {
      try {
        Call(callbacks.onFulfilled, std::move(converted));
      } catch (...) {
      }
      return;
    }
  }
  try {
    Call(callbacks.onRejected, TextVariant(FailureWideText(failure)));
  } catch (...) {
  }
}

// A later settlement travels to the script's thread, where the callbacks
// wait in the instance by ticket; the instance is only looked at there.
void DeliverLater(const std::shared_ptr<ScriptThread>& thread, const std::weak_ptr<Instance>& owner,
                  std::uint64_t ticket, const FB::variant& value, std::exception_ptr failure) {
  thread->post([owner, ticket, value, failure] {
    const std::shared_ptr<Instance> alive = owner.lock();
    if (!alive) return;
    if (const std::optional<ThenCallbacks> callbacks = alive->takeCallbacks(ticket)) {
      Deliver(alive, *callbacks, value, failure);
    }
  });
}

ComPtr<IDispatch> FunctionArgument(const std::vector<const VARIANT*>& arguments, size_t index) {
  if (index >= arguments.size() || V_VT(arguments[index]) != VT_DISPATCH) return nullptr;
  return V_DISPATCH(arguments[index]);
}

class PromiseObject : public DispatchObject<> {
 public:
  PromiseObject(std::shared_ptr<Instance> instance, FB::Promise<FB::variant> answer)
      : m_instance(std::move(instance)), m_answer(std::move(answer)) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                        IServiceProvider*) override {
    if (id != kThen || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr) VariantInit(result);
    try {
      const std::vector<const VARIANT*> arguments = PositionalArguments(parameters);
      then(ThenCallbacks{FunctionArgument(arguments, 0), FunctionArgument(arguments, 1)});
      return S_OK;
    } catch (...) {
      return FailedCall(std::current_exception(), exception);
    }
  }

 protected:
  HRESULT memberId(const wchar_t* name, DISPID* id) override {
    *id = std::wstring(name) == L"then" ? kThen : DISPID_UNKNOWN;
    return *id == kThen ? S_OK : DISP_E_UNKNOWNNAME;
  }

 private:
  void then(ThenCallbacks callbacks) {
    if (!m_answer.isPending()) {
      FB::variant value;
      std::exception_ptr failure;
      m_answer.done([&value](const FB::variant& settled) { value = settled; })
          .fail([&failure](std::exception_ptr error) { failure = error; });
      Deliver(m_instance, callbacks, value, failure);
      return;
    }
    const std::uint64_t ticket = m_instance->keepCallbacks(std::move(callbacks));
    const std::weak_ptr<Instance> owner = m_instance;
    const std::shared_ptr<ScriptThread> thread = m_instance->thread();
    m_answer
        .done([thread, owner, ticket](const FB::variant& value) {
          DeliverLater(thread, owner, ticket, value, nullptr);
        })
        .fail([thread, owner, ticket](std::exception_ptr error) {
          DeliverLater(thread, owner, ticket, FB::variant(), error);
        });
  }

  const std::shared_ptr<Instance> m_instance;
  const FB::Promise<FB::variant> m_answer;
};

}  // namespace

Variant MakePromiseObject(const std::shared_ptr<Instance>& instance, const FB::Promise<FB::variant>& answer) {
  const ComPtr<PromiseObject> promise = MakeObject<PromiseObject>(instance, answer);
  return ObjectVariant(promise.Get());
}

}  // namespace activex
