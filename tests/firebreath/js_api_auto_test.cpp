// The script object itself: its members by name, the built-ins, its lock.
#include <JSAPIAuto.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_objects.h"
#include "variant_printer.h"

namespace {

using FB::variant;
using FB::VariantList;
using firebreath_test::PlainScriptObject;

// Methods and properties share one list of names. The second "b" keeps the first one's place ahead
// of "a", yet Invoke answers 2, so only the function behind the name changed.
TEST(JSAPIAuto, BuiltInMembersComeFirstThenTheRegisteredInOrder) {
  PlainScriptObject object;
  object.registerMethod("b", [](const VariantList&) { return FB::Promise<variant>(variant()); });
  object.registerProperty("a", FB::PropertyFunctors{[] { return FB::Promise<variant>(1); }, [](const variant&) {}});
  object.registerMethod("b", [](const VariantList&) { return FB::Promise<variant>(2); });  // replaced in place
  EXPECT_EQ(object.getMemberNames(),
            (std::vector<std::string>{"toString", "getAttribute", "setAttribute", "value", "valid", "b", "a"}));
  EXPECT_EQ(object.Invoke("b", {}).value(), variant(2));
  EXPECT_TRUE(object.HasMethod("toString"));
  EXPECT_TRUE(object.HasProperty("valid"));
  EXPECT_FALSE(object.HasMethod("valid"));
}

TEST(JSAPIAuto, BuiltInMembersAnswer) {
  PlainScriptObject object;
  EXPECT_EQ(object.Invoke("toString", {}).value(), variant("<plain>"));
  EXPECT_EQ(object.GetProperty("value").value(), variant("<plain>"));
  EXPECT_EQ(object.GetProperty("valid").value(), variant(true));
  // An attribute that was never set reads as an empty variant and is no error.
  EXPECT_TRUE(object.Invoke("getAttribute", {"colour"}).value().empty());
  EXPECT_TRUE(object.Invoke("setAttribute", {"colour", L"red"}).value().empty());
  EXPECT_EQ(object.Invoke("getAttribute", {"colour"}).value(), variant(L"red"));
  EXPECT_EQ(object.getAttribute("colour"), variant(L"red"));
  // The value is requested inside the check, so the error may come from Invoke itself or from the
  // promise it returns.
  EXPECT_THROW(object.Invoke("setAttribute", {"colour"}).value(), FB::invalid_arguments);
}

// Here the call itself must throw, as no promise is asked for its value. A name of the wrong kind
// counts as unknown too: "valid" is a property and "toString" a method.
TEST(JSAPIAuto, UnknownMembersThrowInvalidMember) {
  PlainScriptObject object;
  EXPECT_THROW(object.Invoke("nothing", {}), FB::invalid_member);
  EXPECT_THROW(object.Invoke("valid", {}), FB::invalid_member);
  EXPECT_THROW(object.GetProperty("toString"), FB::invalid_member);
  EXPECT_THROW(object.SetProperty("nothing", 1), FB::invalid_member);
}

TEST(JSAPIAuto, AnInvalidatedObjectAnswersOnlyItsValidity) {
  PlainScriptObject object;
  object.invalidate();
  EXPECT_FALSE(object.isValid());
  // Answered even after invalidation, so a script can still ask; the other members below throw.
  EXPECT_EQ(object.GetProperty("valid").value(), variant(false));
  EXPECT_THROW(object.Invoke("toString", {}), FB::object_invalidated);
  EXPECT_THROW(object.GetProperty("value"), FB::object_invalidated);
  EXPECT_THROW(object.SetProperty("value", 1), FB::object_invalidated);
}

// The running member both registers a method and invokes another on its own object. With a lock
// that one thread cannot take twice, this test would hang.
TEST(JSAPIAuto, AMemberMayCallItsOwnObjectOnTheSameThread) {
  PlainScriptObject object;
  object.registerMethod("again", [&object](const VariantList&) {
    object.registerMethod("late", [](const VariantList&) { return FB::Promise<variant>(3); });
    return object.Invoke("toString", {});
  });
  EXPECT_EQ(object.Invoke("again", {}).value(), variant("<plain>"));
  EXPECT_EQ(object.Invoke("late", {}).value(), variant(3));
}

// A member that holds the object until the test opens the gate.
class Gate {
 public:
  // The wait gives up m_mutex while it sleeps, which lets waitUntilEntered and open take it.
  void enterAndWait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_entered = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
  }
  void waitUntilEntered() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is checked before sleeping, so an entry announced earlier is not missed.
    m_changed.wait(lock, [this] { return m_entered; });
  }
  void open() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_entered = false;
  bool m_open = false;
};

// One thread stays inside a member while two others try to call and to register; both must wait
// for the object's lock until the member returns.
TEST(JSAPIAuto, OtherThreadsWaitWhileAMemberRuns) {
  PlainScriptObject object;
  Gate gate;
  object.registerMethod("hold", [&gate](const VariantList&) {
    gate.enterAndWait();
    return FB::Promise<variant>(variant());
  });
  std::thread holder([&object] { object.Invoke("hold", {}); });
  // Without this wait the other threads might reach the object before the member runs and finish
  // early, failing the check below.
  gate.waitUntilEntered();

  // Atomic because two threads increment it while the test thread reads it.
  std::atomic<int> finished{0};
  std::thread caller([&] {
    object.Invoke("toString", {});
    ++finished;
  });
  std::thread registrar([&] {
    object.registerMethod("more", [](const VariantList&) { return FB::Promise<variant>(variant()); });
    ++finished;
  });
  // Gives both threads time to get in if the lock lets them. A slow machine can hide such an entry
  // but cannot cause a false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Does not return on failure: leaving the test now would destroy threads not yet joined, which
  // ends the program.
  EXPECT_EQ(finished, 0) << "another thread entered the object while a member ran";

  // Must come before the joins, since `holder` finishes only once the gate is open and the other
  // two wait for it.
  gate.open();
  holder.join();
  caller.join();
  registrar.join();
  EXPECT_EQ(finished, 2);
}

}  // namespace
