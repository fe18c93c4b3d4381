// A page object called from a thread other than the script's: the call is
// made on the script's thread, when it reads its messages.
#include "page_object.h"

#include <JSExceptions.h>
#include <PluginCore.h>
#include <gtest/gtest.h>

#include <thread>

#include "dispatch_client.h"

namespace {

using namespace activex_test;

class NoPlugin : public FB::PluginCore {
 public:
  FB::JSAPIPtr createJSAPI() override { return nullptr; }
};

class PageObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    instance = std::make_shared<activex::Instance>(std::make_shared<NoPlugin>(), std::make_shared<FB::BrowserHost>(),
                                                   activex::ScriptThread::Create());
    std::vector<std::pair<std::wstring, Variant>> members;
    members.emplace_back(L"read", Object(NewFunction([this](const std::vector<const VARIANT*>& arguments) {
                                           calledOn = GetCurrentThreadId();
                                           Variant given;
                                           if (!arguments.empty()) activex::CopyVariant(*arguments[0], given.receive());
                                           return given;
                                         }).Get()));
    page = std::make_shared<activex::PageObject>(instance, NewObject(std::move(members)));
  }
  void TearDown() override {
    page.reset();
    instance.reset();
    CoUninitialize();
  }

  // The page's answer to read(7), called on another thread.
  FB::Promise<FB::variant> readFromAnotherThread() {
    FB::Promise<FB::variant> answer{FB::variant()};
    std::thread([&] { answer = page->Invoke("read", FB::VariantList{7}); }).join();
    return answer;
  }

  std::shared_ptr<activex::Instance> instance;
  std::shared_ptr<activex::PageObject> page;
  DWORD calledOn = 0;
};

TEST_F(PageObjectTest, ACallFromAnotherThreadIsMadeOnTheScriptsThread) {
  const FB::Promise<FB::variant> answer = readFromAnotherThread();
  EXPECT_TRUE(answer.isPending());
  EXPECT_EQ(calledOn, 0u) << "the page was called on the calling thread";
  PumpMessagesUntil([&answer] { return !answer.isPending(); });
  ASSERT_TRUE(answer.isResolved());
  EXPECT_EQ(calledOn, GetCurrentThreadId());
  EXPECT_EQ(answer.value(), FB::variant(7));
}

TEST_F(PageObjectTest, OnceTheScriptsThreadIsClosedACallFails) {
  instance->thread()->close();
  const FB::Promise<FB::variant> answer = readFromAnotherThread();
  ASSERT_TRUE(answer.isRejected());
  EXPECT_THROW(answer.value(), FB::object_invalidated);
  EXPECT_EQ(calledOn, 0u);
}

}  // namespace
