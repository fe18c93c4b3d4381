#include <cstring>
#include <vector>

#include "fake_fixture.h"

namespace {

using test_support::OnCall;
using Lines = std::vector<std::string>;

TEST_F(FakePki, SessionIdSequenceIsLoggedAndBalanced) {
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(PROVIDER(VCERT_InitMinimal)(&first), 0u);
  ASSERT_EQ(PROVIDER(VCERT_InitMinimal)(&second), 0u);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);

  mem_blk firstId{};
  mem_blk secondId{};
  ASSERT_EQ(PROVIDER(VCERT_GenRandom)(first, 16, &firstId), 0u);
  ASSERT_EQ(PROVIDER(VCERT_GenRandom)(second, 16, &secondId), 0u);
  ASSERT_EQ(firstId.length, 16u);
  ASSERT_EQ(secondId.length, 16u);
  EXPECT_NE(BlockText(firstId), BlockText(secondId));
  EXPECT_EQ(fake.openContexts(), 2u);
  EXPECT_EQ(fake.outstandingAllocations(), 2u);

  PROVIDER(VCERT_FreeMem)(second, secondId.data);
  PROVIDER(VCERT_FreeMem)(first, firstId.data);
  EXPECT_EQ(PROVIDER(VCERT_Uninitialize)(first), 0u);
  EXPECT_EQ(PROVIDER(VCERT_Uninitialize)(second), 0u);

  EXPECT_EQ(
      fake.callLog(),
      (Lines{"VCERT_InitMinimal ctx=1", "VCERT_InitMinimal ctx=2", "VCERT_GenRandom ctx=1 count=16",
             "VCERT_GenRandom ctx=2 count=16", "VCERT_FreeMem ctx=2 of=VCERT_GenRandom#2",
             "VCERT_FreeMem ctx=1 of=VCERT_GenRandom#1", "VCERT_Uninitialize ctx=1", "VCERT_Uninitialize ctx=2"}));
  EXPECT_EQ(fake.calledFunctions()[2], "VCERT_GenRandom");
  EXPECT_EQ(fake.problems(), "");
}

TEST_F(FakePki, ResultsAreScriptedForEveryCallOrForOne) {
  fake.setResult("VCERT_Initialize", 0xE0000001, OnCall{2});
  fake.setResult("VCERT_GenRandom", 0xE0000002);
  fake.setResult("VCERT_GenRandom", 0, OnCall{3});

  const struct {
    uint32_t code;
    bool opens;
  } initializations[] = {{0, true}, {0xE0000001, false}, {0, true}};
  void* context = nullptr;
  for (const auto& expected : initializations) {
    void* opened = nullptr;
    EXPECT_EQ(PROVIDER(VCERT_Initialize)(reinterpret_cast<const unsigned char*>("\xCA\xEB\xFE\xF7"), 101, &opened),
              expected.code);
    EXPECT_EQ(opened != nullptr, expected.opens);
    if (opened) context = opened;
  }

  const uint32_t randomCodes[] = {0xE0000002, 0xE0000002, 0};
  for (uint32_t code : randomCodes) {
    mem_blk out{};
    EXPECT_EQ(PROVIDER(VCERT_GenRandom)(context, 8, &out), code);
    EXPECT_EQ(out.data != nullptr, code == 0);  // failures hand out nothing
    if (out.data) PROVIDER(VCERT_FreeMem)(context, out.data);
  }

  const Lines log = fake.callLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "VCERT_Initialize ctx=1 profile=\xCA\xEB\xFE\xF7 flags=0x65");
  EXPECT_EQ(log[1], "VCERT_Initialize ctx=none profile=\xCA\xEB\xFE\xF7 flags=0x65");
  EXPECT_EQ(log[2], "VCERT_Initialize ctx=2 profile=\xCA\xEB\xFE\xF7 flags=0x65");
  EXPECT_EQ(fake.openContexts(), 2u);
  EXPECT_EQ(fake.outstandingAllocations(), 0u);
}

TEST_F(FakePki, ScriptsRefuseNamesTheyDoNotApplyTo) {
  EXPECT_THROW(fake.setResult("VCERT_NoSuchExport", 1), std::invalid_argument);
  EXPECT_THROW(fake.setResult("VCERT_FreeMem", 1), std::invalid_argument);     // returns nothing
  EXPECT_THROW(fake.setOutput("VCERT_FindCert", "x"), std::invalid_argument);  // hands out no block
  EXPECT_NO_THROW(fake.setOutput("VCERT_CmsStrAttSignUpdateMem", "x"));
}

TEST_F(FakePki, ErrorTextsAreDefaultScriptedOrEmptyAndFitTheBuffer) {
  fake.setErrorText(0xE0000001, std::string("\xCE\xF8\xE8\xE1\xEA\xE0"));
  fake.setErrorText(0xE0000002, std::string());
  fake.setErrorText(0xE0000003, std::string("gone"));
  fake.setErrorText(0xE0000003, std::nullopt);

  const struct {
    uint32_t code;
    size_t size;
    const char* text;
  } cases[] = {
      {0xE0000001, 1024, "\xCE\xF8\xE8\xE1\xEA\xE0"},
      {0xE0000002, 1024, ""},
      {0xE0000003, 1024, "Fake provider error 0xE0000003"},
      {0xE0000001, 4, "\xCE\xF8\xE8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(PROVIDER(VCERT_GetErrorText)(c.code, buffer, c.size), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  EXPECT_EQ(fake.callLog()[0], "VCERT_GetErrorText code=0xE0000001 size=1024");
}

TEST_F(FakePki, ProfileListEndsWithItsAnswerAfterTheLast) {
  fake.setProfiles({"My", "\xCA\xEB\xFE\xF7 2"});
  void* context = nullptr;
  ASSERT_EQ(PROVIDER(VCERT_InitMinimal)(&context), 0u);
  Lines names;
  for (uint32_t index = 0;; ++index) {
    unsigned char name[512];
    const vcert_result code = PROVIDER(VCERT_QueryRegistryProfile)(context, name, sizeof name, index);
    if (code == kVcertNoMoreProfiles) break;
    ASSERT_EQ(code, 0u);
    names.push_back(Text(name));
  }
  EXPECT_EQ(names, (Lines{"My", "\xCA\xEB\xFE\xF7 2"}));
  EXPECT_EQ(fake.callLog()[3], "VCERT_QueryRegistryProfile ctx=1 size=512 index=2");

  // A failure can stand in for any entry; a short buffer gets what fits.
  fake.setResult("VCERT_QueryRegistryProfile", 0xE0000001, OnCall{5});
  unsigned char name[4];
  EXPECT_EQ(PROVIDER(VCERT_QueryRegistryProfile)(context, name, sizeof name, 1), 0u);
  EXPECT_STREQ(Text(name), "\xCA\xEB\xFE");
  EXPECT_EQ(PROVIDER(VCERT_QueryRegistryProfile)(context, name, sizeof name, 0), 0xE0000001u);
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

TEST_F(FakePki, ResetForgetsScriptsLogsAndBooks) {
  fake.setResult("VCERT_InitMinimal", 0xE0000001, OnCall{2});
  fake.setProfiles({});
  void* context = openContext();
  mem_blk out{};
  PROVIDER(VCERT_GenRandom)(context, 4, &out);
  ASSERT_NE(fake.problems(), "");

  fake.reset();
  EXPECT_EQ(fake.problems(), "");
  EXPECT_TRUE(fake.callLog().empty());
  void* fresh = nullptr;
  EXPECT_EQ(PROVIDER(VCERT_InitMinimal)(&fresh), 0u);
  EXPECT_EQ(PROVIDER(VCERT_InitMinimal)(&fresh), 0u);  // the second call's failure is forgotten
  unsigned char name[512];
  EXPECT_EQ(PROVIDER(VCERT_QueryRegistryProfile)(fresh, name, sizeof name, 0), 0u);
  EXPECT_STREQ(Text(name), "My");
  EXPECT_EQ(fake.callLog()[0], "VCERT_InitMinimal ctx=1");
}

}  // namespace
