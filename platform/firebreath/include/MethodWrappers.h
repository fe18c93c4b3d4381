// make_method: a member function of a script object as a page method.
//
// The wrapper of a member with N parameters checks the page's arguments
// position by position, from 1 to N, stopping at the first failure:
//   - at the last position, more than N arguments: "Too many arguments, expected N.";
//   - a missing argument: "Error: Argument <position> is not optional.";
//   - one that does not convert to the decayed parameter type:
//     "Invalid argument conversion from <from> to <to> at index <position>".
// All three are FB::invalid_arguments. A parameter of type
// FB::WideTextArgument converts as a std::wstring parameter does, failures
// included, but lends the page's text of either width instead of converting
// it. A member without parameters ignores any arguments. The member then
// runs inside the call, and its result is made an FB::variant (void gives
// empty); a member that returns an FB::Promise answers with that promise.
// Whatever the member or the checks throw rejects the answer: nothing is
// thrown out of the call.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "JSExceptions.h"
#include "JSFunctors.h"
#include "Promise.h"
#include "WideTextArgument.h"
#include "variant.h"

namespace FB {
namespace detail {

[[noreturn]] void ThrowMissingArgument(std::size_t position);
[[noreturn]] void ThrowTooManyArguments(std::size_t expected);
[[noreturn]] void ThrowInvalidConversion(const bad_variant_cast& failure, std::size_t position);
WideTextArgument LendWideText(const variant& arg, std::size_t position);

// An argument as the member gets it: narrow text that the page gave as such
// is lent by the page's value, not copied, since a call's data may be large.
template <typename T>
class Argument {
 public:
  explicit Argument(T value) : m_value(std::move(value)) {}
  const T& get() const { return m_value; }

 private:
  T m_value;
};

template <>
class Argument<std::string> {
 public:
  explicit Argument(const std::string* lent) : m_lent(lent) {}
  explicit Argument(std::string value) : m_own(std::move(value)) {}
  const std::string& get() const { return m_lent ? *m_lent : m_own; }

 private:
  const std::string* m_lent = nullptr;
  std::string m_own;
};

// Argument `position` (from 1) of a member with `count` parameters, as T.
template <typename T>
Argument<T> ConvertArgument(const VariantList& args, std::size_t position, std::size_t count) {
  if (position == count && args.size() > count) ThrowTooManyArguments(count);
  if (args.size() < position) ThrowMissingArgument(position);
  const variant& arg = args[position - 1];
  if constexpr (std::is_same_v<T, std::string>) {
    if (const std::string* text = arg.text_if()) return Argument<T>(text);
  }
  if constexpr (std::is_same_v<T, WideTextArgument>) {
    return Argument<T>(LendWideText(arg, position));
  } else {
    try {
      return Argument<T>(arg.convert_cast<T>());
    } catch (const bad_variant_cast& failure) {
      ThrowInvalidConversion(failure, position);
    }
  }
}

template <typename T>
struct IsPromise : std::false_type {};
template <typename T>
struct IsPromise<Promise<T>> : std::true_type {};

// The answer of a page call from what `call` returns or throws.
template <typename Call>
Promise<variant> AnswerOf(Call&& call) {
  using Result = decltype(call());
  try {
    if constexpr (std::is_void_v<Result>) {
      call();
      return Promise<variant>(variant());
    } else if constexpr (IsPromise<std::decay_t<Result>>::value) {
      return Promise<variant>(call());
    } else {
      return Promise<variant>(variant(call()));
    }
  } catch (...) {
    return Promise<variant>::rejected(std::current_exception());
  }
}

// Member: a pointer to a member function of Object (or of one of its bases)
// returning R and taking Args.
template <typename Object, typename Member, typename R, typename... Args>
class MethodWrapper {
 public:
  MethodWrapper(Object* object, Member member) : m_object(object), m_member(member) {}

  Promise<variant> operator()(const VariantList& args) const {
    return AnswerOf([&]() -> R { return call(args, std::index_sequence_for<Args...>()); });
  }

 private:
  template <std::size_t... Index>
  R call(const VariantList& args, std::index_sequence<Index...>) const {
    // A braced list converts left to right, so the first failing position reports.
    std::tuple<Argument<std::decay_t<Args>>...> values{
        ConvertArgument<std::decay_t<Args>>(args, Index + 1, sizeof...(Args))...};
    static_cast<void>(args);  // unused without parameters
    return (m_object->*m_member)(std::get<Index>(values).get()...);
  }

  Object* m_object;
  Member m_member;
};

}  // namespace detail

// method_wrapperN: the wrapper of a member with N parameters.
template <typename Object, typename Member, typename R>
using method_wrapper0 = detail::MethodWrapper<Object, Member, R>;
template <typename Object, typename Member, typename R, typename A1>
using method_wrapper1 = detail::MethodWrapper<Object, Member, R, A1>;
template <typename Object, typename Member, typename R, typename A1, typename A2>
using method_wrapper2 = detail::MethodWrapper<Object, Member, R, A1, A2>;
template <typename Object, typename Member, typename R, typename A1, typename A2, typename A3>
using method_wrapper3 = detail::MethodWrapper<Object, Member, R, A1, A2, A3>;

// The object is referred to, not owned: it must outlive the method, as a
// script object does the members it registers.
template <typename Object, typename Class, typename R, typename... Args>
CallMethodFunctor make_method(Object* object, R (Class::*member)(Args...)) {
  static_assert(std::is_base_of_v<Class, Object>, "the member must be one of the object's");
  return detail::MethodWrapper<Object, decltype(member), R, Args...>(object, member);
}
template <typename Object, typename Class, typename R, typename... Args>
CallMethodFunctor make_method(Object* object, R (Class::*member)(Args...) const) {
  static_assert(std::is_base_of_v<Class, Object>, "the member must be one of the object's");
  return detail::MethodWrapper<Object, decltype(member), R, Args...>(object, member);
}

}  // namespace FB
