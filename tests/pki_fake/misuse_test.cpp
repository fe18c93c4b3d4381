/*
 * Breaks the rules of the fake provider on purpose and checks the exact line it records for each
 * breach, then checks the fake's builds and the separation of its two files. Recorded lines name
 * contexts and streams by the order they were opened, and answers by function and call count, so
 * the expected texts depend on the order of calls within a case. The fake outlives the single
 * cases of the table, which is why its state is reset between them.
 */
#include <windows.h>

#include <functional>
#include <vector>

#include "fake_fixture.h"

namespace {

using test_support::FakeBuild;
using test_support::FakeProvider;
using test_support::ProviderFile;
using Lines = std::vector<std::string>;

TEST_F(FakePki, MisuseIsRecordedAndNamed) {
  // Every case pairs one breach with the one line it must leave. The lambdas reach the fixture
  // through `this`, because openContext and PROVIDER need its `fake`.
  const struct {
    const char* name;
    std::function<void()> misuse;
    const char* line;
  } cases[] = {
      {"release with another context",
       [this] {
         // The order of opening sets the numbers: `mine` becomes ctx=1 and `other` ctx=2. The
         // block belongs to the context that asked for it, and VCERT_GenRandom#1 stands for the
         // first call of that function.
         void* mine = openContext();
         void* other = openContext();
         mem_blk out{};
         PROVIDER(VCERT_GenRandom)(mine, 4, &out);
         PROVIDER(VCERT_FreeMem)(other, out.data);
       },
       "VCERT_FreeMem: the answer of VCERT_GenRandom#1 to ctx=1 released with ctx=2"},
      {"second release",
       [this] {
         void* context = openContext();
         find_param params{};
         find_result result{};
         PROVIDER(VCERT_FindCert)(context, &params, &result);
         auto release = PROVIDER(VCERT_FreeFindResult);
         // The first release is correct and takes the answer back, so the second finds nothing
         // outstanding under this result.
         release(context, &result);
         release(context, &result);
       },
       "VCERT_FreeFindResult: releases nothing outstanding (released twice, or never handed out)"},
      {"release with the wrong function",
       [this] {
         void* context = openContext();
         find_param params{};
         find_result result{};
         PROVIDER(VCERT_FindCert)(context, &params, &result);
         // The address is one the fake did hand out, as the certificate array of a find result, so
         // the line can name its origin and object to the function alone.
         PROVIDER(VCERT_FreeMem)(context, result.certificates);
       },
       "VCERT_FreeMem: the answer of VCERT_FindCert#1 released with the wrong function"},
      {"output not zero-filled",
       [this] {
         void* context = openContext();
         cms_msginf info{};
         // Output structures have to arrive zeroed. The leftover count of 7 is enough to break
         // that rule, although every other field is zero.
         info.count = 7;
         mem_blk message{};
         PROVIDER(VCERT_CmsBlkMsgInfMem)(context, &message, &info, 0);
       },
       "VCERT_CmsBlkMsgInfMem: output not zero-filled"},
      {"context used after its end",
       [this] {
         void* context = openContext();
         PROVIDER(VCERT_Uninitialize)(context);
         // The second call is the breach. In the line the first name is the function called too
         // late, the last one the function that ended the context.
         PROVIDER(VCERT_Uninitialize)(context);
       },
       "VCERT_Uninitialize: ctx=1 used after VCERT_Uninitialize"},
      {"unknown context",
       [this] {
         // The address of a local variable is valid memory but was never handed out as a context,
         // so the line has no ctx number to give.
         int notAContext = 0;
         mem_blk out{};
         PROVIDER(VCERT_GenRandom)(&notAContext, 4, &out);
       },
       "VCERT_GenRandom: unknown context"},
      {"unknown stream handle",
       [this] {
         void* context = openContext();
         sign_param params{};
         int notAStream = 0;
         // The streamed functions take the address of the handle, so the foreign pointer needs a
         // variable of its own.
         void* handle = &notAStream;
         mem_blk data{};
         PROVIDER(VCERT_CmsStrDetSignUpdateMem)(context, &params, &handle, &data);
       },
       "VCERT_CmsStrDetSignUpdateMem: unknown stream handle"},
      {"stream of the other kind",
       [this] {
         void* context = openContext();
         sign_param params{};
         void* handle = nullptr;
         mem_blk data{};
         mem_blk out{};
         // The stream is started as attached and finished as detached. Context and handle are both
         // good, which leaves the kind as the only thing wrong.
         PROVIDER(VCERT_CmsStrAttSignInitMem)(context, &params, &data, &handle);
         PROVIDER(VCERT_CmsStrDetSignFinalMem)(context, &params, &handle, &out);
       },
       "VCERT_CmsStrDetSignFinalMem: stream=1 is of the other kind (detached or attached)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset starts the numbering again and drops what earlier cases left open. Without it the
    // context of the fifth case would be ctx=6, after the five opened before it, and not the
    // expected ctx=1.
    fake.reset();
    c.misuse();
    // Comparing whole lists fails a breach that goes unrecorded and also one that is recorded with
    // extra lines.
    EXPECT_EQ(fake.misuse(), (Lines{c.line}));
  }
}

TEST_F(FakePki, ARefusedReleaseLeavesTheAnswerOut) {
  void* mine = openContext();
  void* other = openContext();
  verify_param params{};
  verify_result result{};
  EXPECT_EQ(PROVIDER(VCERT_CmsBlkDetVerifyMem)(mine, &params, nullptr, nullptr, nullptr, &result), 0u);
  PROVIDER(VCERT_FreeVerifyResult)(other, &result);
  // The refused release changed nothing, so the verify result is still out and its owner can
  // release it properly below.
  EXPECT_EQ(fake.outstandingAllocations(), 1u);
  PROVIDER(VCERT_FreeVerifyResult)(mine, &result);
  PROVIDER(VCERT_Uninitialize)(mine);
  // `other` is left open so that the report has both parts, the open context and the recorded
  // misuse. No unreleased answer is listed, which shows that the second release was accepted.
  EXPECT_EQ(fake.problems(),
            "1 open context(s); misuse: VCERT_FreeVerifyResult: the answer of VCERT_CmsBlkDetVerifyMem#1 to ctx=1 "
            "released with ctx=2");
}

TEST(FakePkiBuilds, EachVariantLacksExactlyItsExport) {
  const char* const exports[] = {"VCERT_InitMinimal",
                                 "VCERT_Initialize",
                                 "VCERT_Uninitialize",
                                 "VCERT_GenRandom",
                                 "VCERT_FreeMem",
                                 "VCERT_GetErrorText",
                                 "VCERT_QueryRegistryProfile",
                                 "VCERT_CreateXmlRequest",
                                 "VCERT_FindCert",
                                 "VCERT_FreeFindResult",
                                 "VCERT_ImportMem",
                                 "VCERT_ExportMem",
                                 "VCERT_CmsBlkDetSignMem",
                                 "VCERT_CmsBlkAttSignMem",
                                 "VCERT_CmsStrDetSignInitMem",
                                 "VCERT_CmsStrDetSignUpdateMem",
                                 "VCERT_CmsStrDetSignFinalMem",
                                 "VCERT_CmsStrAttSignInitMem",
                                 "VCERT_CmsStrAttSignUpdateMem",
                                 "VCERT_CmsStrAttSignFinalMem",
                                 "VCERT_CmsBlkDetVerifyMem",
                                 "VCERT_FreeVerifyResult",
                                 "VCERT_CmsBlkMsgInfMem",
                                 "VCERT_CmsFreeMsgInf"};
  const struct {
    FakeBuild build;
    std::string missing;
  } builds[] = {{FakeBuild::Complete, ""},
                {FakeBuild::WithoutGetErrorText, "VCERT_GetErrorText"},
                {FakeBuild::WithoutFindCert, "VCERT_FindCert"}};
  for (const auto& b : builds) {
    SCOPED_TRACE(b.missing);
    // Each variant gets its own machine. The fake is declared after it and is therefore destroyed
    // first, while the machine is still there.
    TemporaryMachine machine;
    FakeProvider fake(ProviderFile::Rsa, b.build);
    for (const char* name : exports) {
      // `missing` is a std::string, so the names are compared by content. The check works both
      // ways: the variant's named export must be absent and all others present.
      EXPECT_EQ(fake.exportAddress(name) == nullptr, name == b.missing) << name;
    }
    EXPECT_EQ(fake.openContexts(), 0u);  // the controls are all there
  }
}

TEST(FakePkiFiles, BothProviderFilesKeepTheirOwnStateSharedWithEveryLoad) {
  TemporaryMachine machine;
  FakeProvider gost(ProviderFile::Gost);
  FakeProvider rsa(ProviderFile::Rsa);
  EXPECT_EQ(gost.installedFile().filename(), "zpki1.dll");
  EXPECT_EQ(rsa.installedFile().filename(), "rpki1.dll");

  // The plug-in's own load of the same file reaches the same instance.
  HMODULE module = LoadLibraryW(L"C:\\Windows\\System32\\zpki1.dll");
  ASSERT_NE(module, nullptr);
  // The detour through void (*)() avoids the compiler's warning about casting between unrelated
  // function types.
  auto initMinimal = reinterpret_cast<decltype(&VCERT_InitMinimal)>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "VCERT_InitMinimal")));
  void* context = nullptr;
  EXPECT_EQ(initMinimal(&context), 0u);
  // The context stays open and is still counted after this load is given up, so the state is not
  // tied to the handle that created it.
  FreeLibrary(module);

  EXPECT_EQ(gost.openContexts(), 1u);
  EXPECT_EQ(gost.callLog(), (Lines{"VCERT_InitMinimal ctx=1"}));
  // The call through zpki1.dll left no trace in the other file's fake.
  EXPECT_EQ(rsa.openContexts(), 0u);
  EXPECT_TRUE(rsa.callLog().empty());
}

}  // namespace
