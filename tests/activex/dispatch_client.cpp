/*
 * Plays the script side of a page for the tests: it calls objects through IDispatch, builds
 * functions and objects to pass in, and turns values into text. Invoke looks a name up with IdOf
 * and then calls the member; Describe renders the answer, following lists and maps inside it.
 * AwaitInto gives a promise two recorders and dispatches window messages until one has run or the
 * time is up. The thenable and the page stream share their state with the test through shared
 * pointers, so both sides see the same record.
 */
#include "dispatch_client.h"

#include <dispex.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#include "dispatch_object.h"
#include "invoke_frame.h"

namespace activex_test {

namespace {

using activex::DispatchObject;
using activex::MakeObject;

// Sets the type tag, then lets `fill` write the matching union field. The untyped source pointer
// allows plain functions as `fill`; it is read before Make returns, so it may point at a local.
Variant Make(VARTYPE type, void (*fill)(VARIANT&, const void*), const void* from) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = type;
  fill(value, from);
  return Variant(std::move(value));
}

// A function of the script: only its call, DISPID_VALUE, is a member.
class Function : public DispatchObject<> {
 public:
  using Body = std::function<void(const std::vector<const VARIANT*>& arguments, VARIANT* result)>;
  explicit Function(Body body) : m_body(std::move(body)) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                        IServiceProvider*) override {
    // The flags are a bit set, so a call that also asks for a property get is still accepted as a
    // method call.
    if (id != DISPID_VALUE || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    // Gives the result a defined empty value, so a body that leaves it alone answers undefined.
    if (result != nullptr) VariantInit(result);
    m_body(activex::PositionalArguments(parameters), result);
    return S_OK;
  }

 protected:
  // Every name is unknown here; callers reach the function by passing DISPID_VALUE themselves.
  HRESULT memberId(const wchar_t*, DISPID* id) override {
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

 private:
  Body m_body;
};

// An object of the script whose members are values, or methods (members
// holding a Function, called when invoked as a method).
class MemberObject : public DispatchObject<> {
 public:
  explicit MemberObject(std::vector<std::pair<std::wstring, Variant>> members) : m_members(std::move(members)) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, IServiceProvider* caller) override {
    // Ids are list positions plus one, which keeps them clear of DISPID_VALUE (0) and the negative
    // reserved ids. An array of two items has ids 1, 2 and, for `length`, 3; id 4 is refused.
    if (id < 1 || static_cast<size_t>(id) > m_members.size()) return DISP_E_MEMBERNOTFOUND;
    const VARIANT& member = m_members[id - 1].second.value();
    // A member holding an object is called when the method flag is set, even if a property get is
    // asked for too. Other values fall through to the get.
    if ((flags & DISPATCH_METHOD) && V_VT(&member) == VT_DISPATCH) {
      ComPtr<IDispatchEx> function;
      V_DISPATCH(&member)->QueryInterface(__uuidof(IDispatchEx), reinterpret_cast<void**>(function.GetAddressOf()));
      return function->InvokeEx(DISPID_VALUE, locale, DISPATCH_METHOD, parameters, result, exception, caller);
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr) activex::CopyVariant(member, result);
    return S_OK;
  }

 protected:
  HRESULT memberId(const wchar_t* name, DISPID* id) override {
    // Names match exactly, case included; among duplicates the first one wins.
    for (size_t index = 0; index < m_members.size(); ++index) {
      if (m_members[index].first == name) {
        *id = static_cast<DISPID>(index + 1);
        return S_OK;
      }
    }
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

 private:
  std::vector<std::pair<std::wstring, Variant>> m_members;
};

std::string Quoted(const std::wstring& text) { return "\"" + activex::Utf8Text(text) + "\""; }

// An object with a `length` member is written as a list, another with enumerable members as a map.
// Nested values go back through Describe.
std::string DescribeObject(IDispatch* object) {
  DISPID length = DISPID_UNKNOWN;
  if (SUCCEEDED(IdOf(object, L"length", &length))) {
    const Outcome count = Invoke(object, L"length", DISPATCH_PROPERTYGET);
    std::string list = "[";
    for (LONG index = 0; index < V_I4(&count.value.value()); ++index) {
      if (index > 0) list += ",";
      list += Describe(Invoke(object, std::to_wstring(index), DISPATCH_PROPERTYGET).value.value());
    }
    return list + "]";
  }
  ComPtr<IDispatchEx> members;
  if (FAILED(object->QueryInterface(__uuidof(IDispatchEx), reinterpret_cast<void**>(members.GetAddressOf())))) {
    return "object";
  }
  std::string map = "{";
  // The same variable passes in the last id and receives the next one. The loop ends when the
  // object answers anything but S_OK.
  DISPID id = DISPID_STARTENUM;
  while (members->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
    BSTR name = nullptr;
    members->GetMemberName(id, &name);
    // The name returned belongs to the caller; the wrapper frees it on each round.
    const activex::Bstr owned(name);
    if (map.size() > 1) map += ",";
    map += Quoted(activex::TextOf(name)) + ":" +
           Describe(Invoke(object, activex::TextOf(name), DISPATCH_PROPERTYGET).value.value());
  }
  // A map without members reads as "object", not as empty braces.
  return map.size() > 1 ? map + "}" : "object";
}

}  // namespace

Variant Text(const std::wstring& text) { return activex::TextVariant(text); }

Variant Number(int value) {
  return Make(VT_I4, [](VARIANT& v, const void* from) { V_I4(&v) = *static_cast<const int*>(from); }, &value);
}

Variant Boolean(bool value) {
  return Make(VT_BOOL, [](VARIANT& v, const void* from) {
    // VARIANT_TRUE is -1, so a C++ true, which converts to 1, cannot be stored directly.
    V_BOOL(&v) = *static_cast<const bool*>(from) ? VARIANT_TRUE : VARIANT_FALSE;
  }, &value);
}

Variant Object(IDispatch* object) { return activex::ObjectVariant(object); }

// Lets a recorded value be passed on as an argument while the record keeps its own.
Variant Copy(const Variant& value) {
  Variant copy;
  activex::CopyVariant(value.value(), copy.receive());
  return copy;
}

HRESULT IdOf(IDispatch* object, const std::wstring& name, DISPID* id) {
  // GetIDsOfNames takes a pointer to non-const text, hence the writable copy.
  std::wstring copy = name;
  LPOLESTR names[] = {copy.data()};
  return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

Outcome Invoke(IDispatch* object, const std::wstring& name, WORD flags, std::vector<Variant> args) {
  Outcome outcome;
  DISPID id = DISPID_UNKNOWN;
  outcome.result = IdOf(object, name, &id);
  // A failed lookup returns here with an empty value, so the result tells an unknown name from a
  // failing member.
  if (FAILED(outcome.result)) return outcome;
  activex::CallArguments arguments(std::move(args));
  EXCEPINFO exception{};
  outcome.result = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, arguments.parameters(),
                                  outcome.value.receive(), &exception, nullptr);
  // The exception texts belong to the caller. All three are wrapped to be freed, though only the
  // description is kept; they are null when nothing was reported.
  const activex::Bstr source(exception.bstrSource);
  const activex::Bstr description(exception.bstrDescription);
  const activex::Bstr help(exception.bstrHelpFile);
  outcome.description = activex::TextOf(description.get());
  return outcome;
}

std::string Describe(const VARIANT& value) {
  switch (V_VT(&value)) {
    case VT_EMPTY:
      return "undefined";
    case VT_NULL:
      return "null";
    case VT_BOOL:
      return V_BOOL(&value) ? "true" : "false";
    case VT_I4:
      return std::to_string(V_I4(&value));
    case VT_R8: {
      char number[32];
      // 17 significant digits tell any two doubles apart, so 0.1 prints as 0.10000000000000001.
      // The longest finite text, such as -1.7976931348623157e+308, has 24 characters and fits the
      // buffer.
      std::snprintf(number, sizeof(number), "%.17g", V_R8(&value));
      return number;
    }
    case VT_BSTR:
      return Quoted(activex::TextOf(V_BSTR(&value)));
    case VT_DISPATCH:
      return V_DISPATCH(&value) ? DescribeObject(V_DISPATCH(&value)) : "null";
    // Types not listed show their number, so a VT_DATE value reads as "type 7" and a mismatch is
    // visible in the test's message.
    default:
      return "type " + std::to_string(V_VT(&value));
  }
}

// The function keeps a reference to `call`, which must therefore outlive each object that still
// holds the recorder.
ComPtr<IDispatch> NewRecorder(Call& call) {
  return MakeObject<Function>([&call](const std::vector<const VARIANT*>& arguments, VARIANT*) {
    call.called = true;
    call.thread = GetCurrentThreadId();
    // A call without arguments still counts as called; its value and argument stay as they were.
    if (arguments.empty()) return;
    call.value = Describe(*arguments[0]);
    activex::CopyVariant(*arguments[0], call.argument.receive());
  });
}

// Gives up after five seconds without reporting it, so callers have to check the condition again
// themselves.
void PumpMessagesUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Sleeps until a message arrives, but for at most 50 ms, so a change made by another thread
    // without a message is noticed too. Checking first avoids the wait when a dispatched message
    // has just finished the job.
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

void PumpMessagesUntilSettled(const Settled& settled) {
  PumpMessagesUntil([&settled] { return settled.settled(); });
}

void AwaitInto(IDispatch* promise, Settled& settled) {
  const Outcome then = Invoke(promise, L"then", DISPATCH_METHOD,
                              Args(Object(NewRecorder(settled.resolved).Get()), Object(NewRecorder(settled.rejected).Get())));
  // If `then` cannot be called there is nothing to wait for; the settlement stays unsettled and
  // the caller sees that.
  if (SUCCEEDED(then.result)) PumpMessagesUntilSettled(settled);
}

ComPtr<IDispatch> NewFunction(std::function<Variant(const std::vector<const VARIANT*>& arguments)> body) {
  return MakeObject<Function>([body](const std::vector<const VARIANT*>& arguments, VARIANT* result) {
    Variant answer = body(arguments);
    // Hands the answer's ownership to the caller; without a result address, the local variant
    // keeps it and cleans up.
    if (result != nullptr) *result = answer.release();
  });
}

// Two items become members "0", "1" and "length" with the value 2, which is the shape
// DescribeObject reads as a list.
ComPtr<IDispatch> NewArray(std::vector<Variant> items) {
  std::vector<std::pair<std::wstring, Variant>> members;
  const int length = static_cast<int>(items.size());
  for (int index = 0; index < length; ++index) members.emplace_back(std::to_wstring(index), std::move(items[index]));
  members.emplace_back(L"length", Number(length));
  return MakeObject<MemberObject>(std::move(members));
}

ComPtr<IDispatch> NewObject(std::vector<std::pair<std::wstring, Variant>> members) {
  return MakeObject<MemberObject>(std::move(members));
}

Thenable NewThenable() {
  // Shared by `then` and `settle`, which may run on different threads; the mutex guards both
  // functions.
  struct Kept {
    std::mutex mutex;
    ComPtr<IDispatch> onFulfilled;
    ComPtr<IDispatch> onRejected;
  };
  auto kept = std::make_shared<Kept>();
  const ComPtr<IDispatch> then = MakeObject<Function>([kept](const std::vector<const VARIANT*>& arguments, VARIANT*) {
    const std::lock_guard<std::mutex> lock(kept->mutex);
    // A later `then` replaces the functions of an earlier one, and arguments that are not objects
    // are ignored.
    if (arguments.size() > 0 && V_VT(arguments[0]) == VT_DISPATCH) kept->onFulfilled = V_DISPATCH(arguments[0]);
    if (arguments.size() > 1 && V_VT(arguments[1]) == VT_DISPATCH) kept->onRejected = V_DISPATCH(arguments[1]);
  });
  std::vector<std::pair<std::wstring, Variant>> members;
  members.emplace_back(L"then", Object(then.Get()));
  Thenable thenable{MakeObject<MemberObject>(std::move(members)), nullptr};
  thenable.settle = [kept](bool fulfil, Variant value) {
    ComPtr<IDispatch> function;
    {
      // The lock covers only fetching the function. The call happens outside it, because a
      // function that called `then` again would otherwise block on the mutex its own thread holds.
      const std::lock_guard<std::mutex> lock(kept->mutex);
      function = fulfil ? kept->onFulfilled : kept->onRejected;
    }
    // Nothing is remembered: settling before `then` has been called is lost, so tests must settle
    // afterwards.
    if (!function) return;
    std::vector<Variant> args;
    args.push_back(std::move(value));
    activex::CallArguments arguments(std::move(args));
    Variant ignored;
    // Runs on the thread that called `settle`, which is how a test brings an answer in from
    // another thread.
    function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, arguments.parameters(),
                     ignored.receive(), nullptr, nullptr);
  };
  return thenable;
}

PageStream NewPageStream(std::vector<std::function<Variant()>> answers) {
  auto reads = std::make_shared<std::vector<std::string>>();
  auto script = std::make_shared<std::vector<std::function<Variant()>>>(std::move(answers));
  const ComPtr<IDispatch> read =
      MakeObject<Function>([reads, script](const std::vector<const VARIANT*>& arguments, VARIANT* result) {
        // Recorded before the answer is chosen, so the first read has size 1 and takes answer 0.
        // With three answers, a fourth read is still recorded but gets undefined.
        reads->push_back(arguments.empty() ? "none" : Describe(*arguments[0]));
        const size_t next = reads->size() - 1;
        if (next < script->size() && result != nullptr) *result = (*script)[next]().release();
      });
  std::vector<std::pair<std::wstring, Variant>> members;
  members.emplace_back(L"read", Object(read.Get()));
  return PageStream{MakeObject<MemberObject>(std::move(members)), reads};
}

}  // namespace activex_test
