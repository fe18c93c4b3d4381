#include <functional>
#include <optional>
#include <vector>

#include "fake_fixture.h"

namespace {

using test_support::OnCall;
using Lines = std::vector<std::string>;

// The signer as FindCert reports it by default.
struct DefaultSigner {
  cert_id id{0, 0, reinterpret_cast<const unsigned char*>(kFakePkiDefaultIssuer),
             reinterpret_cast<const unsigned char*>(kFakePkiDefaultSerialNumber)};
  sign_param params{8, &id};
};

// The log writes a signer this way when it is passed with flags 8.
const std::string kSignerText =
    std::string("flags=0x8 kind=0 issuer=") + kFakePkiDefaultIssuer + " serial=" + kFakePkiDefaultSerialNumber;

TEST_F(FakePki, OutputBlocksAreDefaultScriptedOrUntouched) {
  void* context = openContext();
  DefaultSigner signer;
  uint8_t bytes[] = {'d', 'a', 't', 'a'};
  mem_blk data{sizeof bytes, bytes};
  // Each way the plug-in obtains a plain output block.
  const std::vector<std::pair<std::string, std::function<vcert_result(mem_blk*)>>> exports = {
      {"VCERT_CmsBlkDetSignMem",
       [&](mem_blk* out) {
         mem_blk reserved{};
         return PROVIDER(VCERT_CmsBlkDetSignMem)(context, &signer.params, &data, &reserved, out);
       }},
      {"VCERT_CmsBlkAttSignMem",
       [&](mem_blk* out) { return PROVIDER(VCERT_CmsBlkAttSignMem)(context, &signer.params, &data, out); }},
      {"VCERT_ExportMem",
       [&](mem_blk* out) {
         export_param params{260, &signer.id};
         return PROVIDER(VCERT_ExportMem)(context, &params, out);
       }},
      {"VCERT_CreateXmlRequest",
       [&](mem_blk* out) {
         certificate request{};
         request.flags = 0x80;
         request.requestValue = 28;
         return PROVIDER(VCERT_CreateXmlRequest)(context, 0x20, &request, out);
       }},
  };
  for (const auto& [function, call] : exports) {
    SCOPED_TRACE(function);
    // The second, third and fourth calls of the function are scripted. The first is left alone and
    // shows the default output.
    fake.setOutput(function, std::string("second"), OnCall{2});
    fake.setOutput(function, std::nullopt, OnCall{3});
    fake.setOutput(function, std::string(), OnCall{4});
    const bool xml = function == "VCERT_CreateXmlRequest";
    // nullopt: untouched. An empty block still has an address to release.
    const std::optional<std::string> outputs[] = {xml ? kFakePkiDefaultXmlRequest : function + "#1", "second",
                                                  std::nullopt, ""};
    for (const auto& expected : outputs) {
      // The block is zeroed anew for each call, so a null address afterwards shows that the call
      // did not touch it.
      mem_blk out{};
      ASSERT_EQ(call(&out), 0u);
      EXPECT_EQ(out.data != nullptr, expected.has_value());
      EXPECT_EQ(BlockText(out), expected.value_or(""));
      EXPECT_EQ(fake.outstandingAllocations(), expected ? 1u : 0u);
      // The address decides, not the length: the empty block of the fourth call has length 0 and
      // still counts as outstanding until released.
      if (out.data) PROVIDER(VCERT_FreeMem)(context, out.data);
    }
  }
  EXPECT_EQ(fake.lastInput("VCERT_CmsBlkAttSignMem"), "data");
  const Lines log = fake.callLog();
  // Each function takes seven log lines: four calls and three releases, since the untouched output
  // has none. After VCERT_Initialize at 0 the groups therefore start at 1, 8, 15 and 22.
  EXPECT_EQ(log[1], "VCERT_CmsBlkDetSignMem ctx=1 " + kSignerText + " length=4 reserved=zeroed");
  EXPECT_EQ(log[2], "VCERT_FreeMem ctx=1 of=VCERT_CmsBlkDetSignMem#1");
  EXPECT_EQ(log[15], "VCERT_ExportMem ctx=1 type=260 kind=0 issuer=CN=Fake CA, O=Fake serial=0A1B2C3D");
  EXPECT_EQ(log[22], "VCERT_CreateXmlRequest ctx=1 value=0x20 flags=0x80 requestValue=28");
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

// Runs one streamed signature of `chunks` the way the plug-in does and
// returns the outputs in order; every output is released after its copy.
Lines SignStream(test_support::FakeProvider& fake, void* context, bool detached, const Lines& chunks) {
  DefaultSigner signer;
  signer.params.flags = detached ? 8 : 0x20008;
  Lines outputs;
  // Not every step gives an output, so a null block is passed over. BlockText copies the bytes,
  // which makes it possible to release the block right after.
  auto collect = [&](const mem_blk& out) {
    if (out.data == nullptr) return;
    outputs.push_back(BlockText(out));
    PROVIDER(VCERT_FreeMem)(context, out.data);
  };
  void* handle = nullptr;
  // `chunks` must have at least one entry, because the stream is started in the first pass.
  for (size_t i = 0; i < chunks.size(); ++i) {
    // The block needs a writable pointer, hence a copy of the chunk that lives until the end of
    // the pass.
    std::string chunk = chunks[i];
    mem_blk data{static_cast<uint32_t>(chunk.size()), reinterpret_cast<uint8_t*>(chunk.data())};
    mem_blk out{};
    // A detached start takes no data but gives an output, so the first chunk follows in an update
    // of its own. An attached start takes the first chunk and gives no output, and its updates can
    // give one each.
    if (detached && i == 0) {
      EXPECT_EQ(PROVIDER(VCERT_CmsStrDetSignInitMem)(context, &signer.params, &out, &handle), 0u);
      EXPECT_EQ(PROVIDER(VCERT_CmsStrDetSignUpdateMem)(context, &signer.params, &handle, &data), 0u);
    } else if (detached) {
      EXPECT_EQ(PROVIDER(VCERT_CmsStrDetSignUpdateMem)(context, &signer.params, &handle, &data), 0u);
    } else if (i == 0) {
      EXPECT_EQ(PROVIDER(VCERT_CmsStrAttSignInitMem)(context, &signer.params, &data, &handle), 0u);
    } else {
      EXPECT_EQ(PROVIDER(VCERT_CmsStrAttSignUpdateMem)(context, &signer.params, &handle, &data, &out), 0u);
    }
    collect(out);
    // The count is 1 for the second stream of a test too, so the first must have ended with its
    // final call.
    EXPECT_EQ(fake.openStreams(), 1u);
  }
  mem_blk out{};
  auto final = detached ? PROVIDER(VCERT_CmsStrDetSignFinalMem) : PROVIDER(VCERT_CmsStrAttSignFinalMem);
  EXPECT_EQ(final(context, &signer.params, &handle, &out), 0u);
  collect(out);
  return outputs;
}

TEST_F(FakePki, StreamedSignaturesGiveTheirOutputsInOrder) {
  void* context = openContext();
  // Three chunks give two outputs, since detached updates have no output parameter.
  EXPECT_EQ(SignStream(fake, context, true, {"one", "two", "three"}),
            (Lines{"VCERT_CmsStrDetSignInitMem#1", "VCERT_CmsStrDetSignFinalMem#1"}));

  fake.setOutput("VCERT_CmsStrAttSignUpdateMem", std::nullopt, OnCall{1});
  fake.setOutput("VCERT_CmsStrAttSignFinalMem", std::string("end"));
  // Of the three chunks the first goes in with the start. The second is update 1, scripted to give
  // nothing, and the third is update 2 with its default text.
  EXPECT_EQ(SignStream(fake, context, false, {"one", "two", "three"}),
            (Lines{"VCERT_CmsStrAttSignUpdateMem#2", "end"}));

  const Lines log = fake.callLog();
  EXPECT_EQ(log[1], "VCERT_CmsStrDetSignInitMem ctx=1 " + kSignerText + " stream=1");
  EXPECT_EQ(log[2], "VCERT_CmsStrDetSignUpdateMem ctx=1 " + kSignerText + " stream=1 length=3");
  // The index is that of the call in the log: entry 2 is the first update, which carried "one".
  EXPECT_EQ(fake.input(2), "one");
  const std::string attached = "ctx=1 flags=0x20008 kind=0 issuer=CN=Fake CA, O=Fake serial=0A1B2C3D";
  // The detached stream fills entries 1 to 7: start, update, release, two updates, final and
  // release. The attached one begins at 8.
  EXPECT_EQ(log[8], "VCERT_CmsStrAttSignInitMem " + attached + " length=3 stream=2");
  EXPECT_EQ(log[9], "VCERT_CmsStrAttSignUpdateMem " + attached + " stream=2 length=3");
  EXPECT_EQ(fake.lastInput("VCERT_CmsStrAttSignUpdateMem"), "three");
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

TEST_F(FakePki, AFailedStreamedStepEndsTheStream) {
  void* context = openContext();
  DefaultSigner signer;
  // The scripted failure hits the update, after a start that succeeds and gives its output.
  fake.setResult("VCERT_CmsStrDetSignUpdateMem", 0xE0000001);
  void* handle = nullptr;
  mem_blk start{};
  ASSERT_EQ(PROVIDER(VCERT_CmsStrDetSignInitMem)(context, &signer.params, &start, &handle), 0u);
  mem_blk data{};
  EXPECT_EQ(PROVIDER(VCERT_CmsStrDetSignUpdateMem)(context, &signer.params, &handle, &data), 0xE0000001u);
  EXPECT_EQ(fake.openStreams(), 0u);
  EXPECT_EQ(fake.outstandingAllocations(), 1u);  // the start's output is still the plug-in's to release

  mem_blk out{};
  // The handle still names stream 1, so the fake can tell an ended stream from an unknown one. The
  // call is refused with its own result code.
  EXPECT_EQ(PROVIDER(VCERT_CmsStrDetSignFinalMem)(context, &signer.params, &handle, &out), kFakePkiMisuse);
  EXPECT_EQ(fake.misuse(), (Lines{"VCERT_CmsStrDetSignFinalMem: stream=1 used after it ended"}));
  PROVIDER(VCERT_FreeMem)(context, start.data);
  PROVIDER(VCERT_Uninitialize)(context);
}

}  // namespace
