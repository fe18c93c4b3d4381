/*
 * Checks how a promise and the deferred that settles it carry a value or an exception to
 * callbacks. A Deferred hands out promises and settles them once; `done` and `fail` observe the
 * outcome, while `then` makes a new promise from what its function returns or throws. Callbacks
 * run directly, either when attached to a settled promise or inside the settling call, so these
 * tests need no event loop. Reading the value of a rejected promise rethrows its exception.
 */
#include <Promise.h>
#include <gtest/gtest.h>
#include <variant.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "variant_printer.h"

namespace {

using FB::Deferred;
using FB::Promise;

// The what() of a promise's failure; fails the test when it did not fail.
template <typename T>
std::string FailureText(const Promise<T>& promise) {
  EXPECT_TRUE(promise.isRejected());
  try {
    promise.value();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return "(no failure)";
}

TEST(Promise, SettledAtOnceRunsCallbacksAtOnce) {
  std::vector<std::string> seen;
  // 3 goes through `then` as 6, and `done` has recorded "6" before this statement ends.
  Promise<int>(3).then([](int value) { return value * 2; }).done([&](int value) {
    seen.push_back(std::to_string(value));
  });
  Promise<int>::rejected(std::runtime_error("no")).fail([&](std::exception_ptr) { seen.push_back("failed"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"6", "failed"}));
}

TEST(Promise, SettledLaterRunsCallbacksInOrderOnce) {
  Deferred<std::string> deferred;
  std::vector<std::string> seen;
  const Promise<std::string> promise = deferred.promise();
  promise.done([&](const std::string& value) { seen.push_back("first " + value); });
  const Promise<size_t> length = promise.then([](const std::string& value) { return value.size(); });
  promise.done([&](const std::string& value) { seen.push_back("second " + value); });
  EXPECT_TRUE(promise.isPending());
  // Reading a pending promise throws at once; it does not wait for the value.
  EXPECT_THROW(promise.value(), std::logic_error);

  // The first settlement wins. The later resolve and reject are dropped without an exception, and
  // no callback runs a second time.
  deferred.resolve("abc");
  deferred.resolve("ignored");
  deferred.reject(std::runtime_error("ignored too"));

  EXPECT_EQ(seen, (std::vector<std::string>{"first abc", "second abc"}));
  EXPECT_EQ(promise.value(), "abc");
  EXPECT_EQ(length.value(), 3u);
}

TEST(Promise, CallbacksRunOnTheSettlingThread) {
  Deferred<int> deferred;
  std::thread::id ranOn;
  const Promise<int> next = deferred.promise().then([&](int value) {
    ranOn = std::this_thread::get_id();
    return value + 1;
  });
  std::thread settler([&] { deferred.resolve(41); });
  // The id has to be taken before the join, because a joined std::thread reports the id of no
  // thread.
  const std::thread::id settlerId = settler.get_id();
  settler.join();
  EXPECT_EQ(ranOn, settlerId);
  EXPECT_EQ(next.value(), 42);
}

TEST(Promise, ThenWithoutFailureFunctionPassesTheFailureOn) {
  Deferred<int> deferred;
  bool successRan = false;
  const Promise<int> next = deferred.promise().then([&](int value) {
    successRan = true;
    return value;
  });
  deferred.reject(std::invalid_argument("the page's own failure"));
  EXPECT_FALSE(successRan);
  EXPECT_EQ(FailureText(next), "the page's own failure");
  EXPECT_THROW(next.value(), std::invalid_argument);  // the same exception, not a copy as another class
}

TEST(Promise, ThrowingSuccessFunctionFailsTheNewPromise) {
  // The return type is spelled out because a lambda that only throws would otherwise return void,
  // and `next` would not be a Promise<int>.
  const Promise<int> next = Promise<int>(1).then([](int) -> int { throw std::out_of_range("too far"); });
  EXPECT_EQ(FailureText(next), "too far");
  EXPECT_THROW(next.value(), std::out_of_range);
}

TEST(Promise, FailureFunctionRecoversOrFailsAgain) {
  const auto recover = [](std::exception_ptr) { return std::string("recovered"); };
  const auto rethrowOther = [](std::exception_ptr) -> std::string { throw std::runtime_error("again"); };
  const auto succeed = [](int) { return std::string("value"); };

  // A failure function that returns turns the failure into a success of the new promise; one that
  // throws replaces "x" by "again". On success it is not called, so the third line gives "value".
  EXPECT_EQ(Promise<int>::rejected(std::runtime_error("x")).then(succeed, recover).value(), "recovered");
  EXPECT_EQ(FailureText(Promise<int>::rejected(std::runtime_error("x")).then(succeed, rethrowOther)), "again");
  EXPECT_EQ(Promise<int>(1).then(succeed, recover).value(), "value");
}

TEST(Promise, ConvertsToAPromiseOfVariant) {
  Deferred<FB::VariantList> deferred;
  // The conversion happens while the promise is still pending, so the later list has to travel
  // through to the variant promise.
  const Promise<FB::variant> answer = deferred.promise();
  EXPECT_TRUE(answer.isPending());
  deferred.resolve(FB::VariantList{"data", true});
  EXPECT_EQ(answer.value(), FB::variant(FB::VariantList{"data", true}));

  const Promise<FB::variant> failed = Promise<std::string>::rejected(std::runtime_error("gone"));
  EXPECT_EQ(FailureText(failed), "gone");
}

TEST(Promise, RejectingWithoutAFailureStillFails) {
  Deferred<int> deferred;
  deferred.reject(std::exception_ptr());
  // A null exception pointer cannot be rethrown, so the promise must supply a failure of its own;
  // the promise is also asked for only after it was settled.
  EXPECT_THROW(deferred.promise().value(), std::logic_error);
}

}  // namespace
