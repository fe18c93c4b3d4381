// A C++ client of the control, calling it as script would through
// IDispatch, and the script-side objects it hands the control: functions
// that record their calls, arrays, thenables and page streams.
#pragma once

#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "com_values.h"

namespace activex_test {

using activex::ComPtr;
using activex::Variant;

Variant Text(const std::wstring& text);
Variant Number(int value);
Variant Boolean(bool value);
Variant Object(IDispatch* object);
Variant Copy(const Variant& value);

// The arguments of one call, in order.
template <typename... Values>
std::vector<Variant> Args(Values... values) {
  std::vector<Variant> list;
  (list.push_back(std::move(values)), ...);
  return list;
}

// The member's DISPID, or the failure of GetIDsOfNames.
HRESULT IdOf(IDispatch* object, const std::wstring& name, DISPID* id);

// Invoke of `name` with `flags`; the HRESULT, the result and the
// exception's description.
struct Outcome {
  HRESULT result = E_FAIL;
  Variant value;
  std::wstring description;
};
Outcome Invoke(IDispatch* object, const std::wstring& name, WORD flags, std::vector<Variant> args = {});

// A readable form of a value: texts quoted, lists as [..] and maps as
// {"key":value,...} read through their members, other objects "object".
std::string Describe(const VARIANT& value);

// What a function handed to `then` was called with, and on which thread.
struct Call {
  bool called = false;
  std::string value;  // Describe of the argument
  Variant argument;
  DWORD thread = 0;
};
ComPtr<IDispatch> NewRecorder(Call& call);

// How a promise settled.
struct Settled {
  Call resolved;
  Call rejected;
  bool settled() const { return resolved.called || rejected.called; }
};

// Reads the thread's messages until `done` answers true, or a few seconds pass.
void PumpMessagesUntil(const std::function<bool()>& done);
void PumpMessagesUntilSettled(const Settled& settled);
// Calls `then` on the promise with two recorders; when the answer is not
// settled inside `then`, reads the thread's messages until it is.
void AwaitInto(IDispatch* promise, Settled& settled);

// A script function: `body` gets the arguments and gives the result.
ComPtr<IDispatch> NewFunction(std::function<Variant(const std::vector<const VARIANT*>& arguments)> body);

// A script array: the members "0", "1"... and "length".
ComPtr<IDispatch> NewArray(std::vector<Variant> items);
// A script object with the given members.
ComPtr<IDispatch> NewObject(std::vector<std::pair<std::wstring, Variant>> members);

// A thenable whose `then` keeps the functions it is given, to be called
// later by Settle (from any thread).
struct Thenable {
  ComPtr<IDispatch> object;
  std::function<void(bool fulfil, Variant value)> settle;
};
Thenable NewThenable();

// A page stream: each read(size) is recorded and answered with the next
// of `answers`, made when read asks for it.
struct PageStream {
  ComPtr<IDispatch> object;
  std::shared_ptr<std::vector<std::string>> reads;  // Describe of each size
};
PageStream NewPageStream(std::vector<std::function<Variant()>> answers);

}  // namespace activex_test
