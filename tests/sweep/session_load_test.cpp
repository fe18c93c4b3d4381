// A page that opens a thousand sessions, signs with each and closes them
// all, again and again, through the FireWyrm binding as the native host
// drives it: every provider context is closed after each round, and the
// heap comes back to where the first round left it.
#include <firewyrm.h>
#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firewyrm/fake_page.h"
#include "firewyrm/page_messages.h"
#include "plugin/plugin_identity.h"
#include "support/fake_provider_environment.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace {

constexpr size_t kSessions = 1000;
constexpr int kRounds = 3;
// Less than one small allocation kept per session.
constexpr size_t kHeapMargin = 16 * 1024;

// The bytes the heap has handed out and not taken back; none where the
// figure is not to be had (Windows), or where LeakSanitizer watches instead.
std::optional<size_t> HeapInUse() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  return mallinfo2().uordblks;
#else
  return std::nullopt;
#endif
}

class SessionLoadTest : public FakeProviderTest {
 protected:
  void SetUp() override {
    FakeProviderTest::SetUp();
    root = page.request(firewyrm_test::CreateRequest(kPluginMimeType))["value"]["root"]["id"].asInt64();
  }
  void TearDown() override {
    page.finit();
    FakeProviderTest::TearDown();
  }

  // The value the root object's method answers; the first failure is kept.
  Json::Value invoke(const std::string& method, const Json::Value& args) {
    const Json::Value reply = page.invoke(root, method, args);
    if (reply.isMember("error") && firstFailure.empty()) {
      firstFailure = method + ": " + reply["error"]["message"].asString();
    }
    return reply["value"];
  }

  // Opens `count` sessions, on GOST and RSA in turn, signs a text with each
  // and closes them all.
  void openSignAndClose(size_t count) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < count; ++i) {
      ids.push_back(invoke("InitSession", Args(i % 2 ? "RSA" : "GOST", "")).asString());
    }
    for (const std::string& id : ids) {
      if (invoke("SignString", Args(id, "текст")).asString().empty() && firstFailure.empty()) {
        firstFailure = "an empty signature";
      }
    }
    for (const std::string& id : ids) invoke("CloseSession", Args(id));
  }

  static Json::Value Args(const std::string& first, std::optional<std::string> second = std::nullopt) {
    Json::Value args(Json::arrayValue);
    args.append(first);
    if (second) args.append(*second);
    return args;
  }

  firewyrm_test::FakePage page{FireWyrm_Init, FireWyrm_Finit};
  std::int64_t root = 0;
  std::string firstFailure;
};

TEST_F(SessionLoadTest, RoundsOfAThousandSessionsLeaveNothingBehind) {
  std::optional<size_t> firstRoundHeap;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    openSignAndClose(kSessions);
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(Gost().problems(), "");
    EXPECT_EQ(Rsa().problems(), "");
    EXPECT_EQ(CallsOf(Gost(), "VCERT_CmsBlkDetSignMem").size() + CallsOf(Rsa(), "VCERT_CmsBlkDetSignMem").size(),
              kSessions);
    // The fakes' logs and books would count as the plug-in's heap.
    Gost().reset();
    Rsa().reset();

    const std::optional<size_t> heap = HeapInUse();
    if (!heap) continue;
    if (!firstRoundHeap) firstRoundHeap = heap;
    EXPECT_LE(*heap, *firstRoundHeap + kHeapMargin) << "first round " << *firstRoundHeap;
  }
}

}  // namespace
