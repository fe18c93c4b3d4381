/*
 * Runs a session's signing, stream signing, verification and signer listing against the fake GOST
 * provider. The fixture opens one session per test and empties the call log, so logged calls and
 * their numbers start with the test's own work. Results are scripted by function name before the
 * session method is called. The tests then check three things: the bytes or exception the caller
 * gets, the calls the provider saw, and whether provider memory was given back.
 */
#include <gtest/gtest.h>

#include "common/ardel_exception.h"
#include "provider/session_table.h"
#include "support/fake_provider_environment.h"

namespace {

using test_support::FakeMessageSigner;
using test_support::FakeSigner;
using test_support::OnCall;

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Takes the characters as they are, without a terminating zero, so "abc" gives three bytes.
Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class CmsTest : public FakeProviderTest {
 protected:
  void SetUp() override {
    FakeProviderTest::SetUp();
    // Making the id uses the provider too, through a short-lived context. Those calls are cleared
    // from the log on the next line; the session itself has no context yet.
    session = *table.findSession(table.initSession("GOST", L""));
    Gost().clearCallLog();
  }
  void TearDown() override {
    // The table and this pointer share the session, so both must let go before its context closes.
    // That happens ahead of the base class's teardown.
    session.reset();
    table = SessionTable();
    FakeProviderTest::TearDown();
  }

  SessionTable table;
  std::shared_ptr<sessionValue> session;
};

// Issuer and serial number come from the certificate that the session loads by itself; the caller
// passes only data and the choice of detached or attached.
TEST_F(CmsTest, BlockSignaturesNameTheActiveCertificate) {
  const Bytes data = BytesOf("abc");
  Bytes signature;
  session->signBlock(data.data(), 3, signature, true);
  EXPECT_EQ(signature, BytesOf("VCERT_CmsBlkDetSignMem#1"));
  // A null pointer with length 0 is valid input for a block signature. The buffer still holds the
  // first signature, which must be replaced, not appended to.
  session->signBlock(nullptr, 0, signature, false);
  EXPECT_EQ(signature, BytesOf("VCERT_CmsBlkAttSignMem#1"));

  const Lines detached = CallsOf(Gost(), "VCERT_CmsBlkDetSignMem");
  ASSERT_EQ(detached.size(), 1u);
  EXPECT_NE(detached[0].find("flags=0x8 kind=0 issuer=CN=Fake CA, O=Fake serial=0A1B2C3D length=3 reserved=zeroed"),
            std::string::npos)
      << detached[0];
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsBlkAttSignMem"), "flags=0x8 kind=0"));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsBlkAttSignMem"), "length=0"));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), "abc");
  // Two signatures, one search: the certificate found for the first is used again for the second.
  EXPECT_EQ(CallsOf(Gost(), "VCERT_FindCert").size(), 1u);
}

TEST_F(CmsTest, FailedBlockSignatureNamesItsFunctionAndLeavesNoOutput) {
  Gost().setResult("VCERT_CmsBlkAttSignMem", 0xE0000010);
  // The buffer starts with old bytes, so finding it empty afterwards proves that a failed call
  // clears it and a caller cannot take stale data for a signature.
  Bytes signature = BytesOf("stale");
  const Bytes data = BytesOf("x");
  try {
    session->signBlock(data.data(), 1, signature, false);
    ADD_FAILURE();
  } catch (const ArdelException& failure) {
    EXPECT_NE(std::string(failure.what()).find("Fake provider error 0xE0000010 ( 0xe0000010 ). "), std::string::npos)
        << failure.what();
    EXPECT_NE(std::string(failure.what()).find(": VCERT_CmsBlkAttSignMem"), std::string::npos) << failure.what();
  }
  EXPECT_TRUE(signature.empty());
}

// The handle starts as null, which makes the first chunk open the stream. Its buffer serves both
// ways: it brings the chunk in and takes the provider's output out.
TEST_F(CmsTest, DetachedStreamGivesOutputAtItsStartAndEnd) {
  void* handle = nullptr;
  Bytes io = BytesOf("first");
  session->signStreamChunk(io, &handle, true);
  EXPECT_EQ(io, BytesOf("VCERT_CmsStrDetSignInitMem#1"));
  ASSERT_NE(handle, nullptr);
  io = BytesOf("second");
  session->signStreamChunk(io, &handle, true);
  // A later detached chunk has no output, so the buffer comes back empty instead of keeping the
  // input.
  EXPECT_TRUE(io.empty());
  Bytes last;
  session->finishStreamSign(last, &handle, true);
  EXPECT_EQ(last, BytesOf("VCERT_CmsStrDetSignFinalMem#1"));
  // Two chunks give two updates, since the detached start does not take the first chunk itself.
  // The start's output is freed only after the first update, and the second update has nothing to
  // free.
  EXPECT_EQ(Gost().calledFunctions(),
            (Lines{"VCERT_Initialize", "VCERT_FindCert", "VCERT_FreeFindResult", "VCERT_CmsStrDetSignInitMem",
                   "VCERT_CmsStrDetSignUpdateMem", "VCERT_FreeMem", "VCERT_CmsStrDetSignUpdateMem",
                   "VCERT_CmsStrDetSignFinalMem", "VCERT_FreeMem"}));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsStrDetSignInitMem"), "flags=0x8 "));
}

// In an attached stream the start call takes the first chunk and gives no output, so the second
// chunk is the first one to reach the update function, hence "#1" below.
TEST_F(CmsTest, AttachedStreamGivesNothingForItsFirstChunk) {
  void* handle = nullptr;
  Bytes io = BytesOf("first");
  session->signStreamChunk(io, &handle, false);
  EXPECT_TRUE(io.empty());
  io = BytesOf("second");
  session->signStreamChunk(io, &handle, false);
  EXPECT_EQ(io, BytesOf("VCERT_CmsStrAttSignUpdateMem#1"));
  Bytes last;
  session->finishStreamSign(last, &handle, false);
  EXPECT_EQ(last, BytesOf("VCERT_CmsStrAttSignFinalMem#1"));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsStrAttSignInitMem"), "flags=0x20008"));
  EXPECT_EQ(Gost().input(3), "first");  // Init, after Initialize, FindCert, FreeFindResult
}

TEST_F(CmsTest, StreamFailures) {
  Bytes out;
  void* handle = nullptr;
  // Finishing needs a stream that a chunk has started; with the handle still null it is refused as
  // a bad parameter.
  EXPECT_THROW(session->finishStreamSign(out, &handle, true), ArdelBadParamException);

  // A failed update after the start still hands the start's output back.
  Gost().setResult("VCERT_CmsStrDetSignUpdateMem", 0xE0000011, OnCall{1});
  Bytes io = BytesOf("chunk");
  EXPECT_THROW(session->signStreamChunk(io, &handle, true), ArdelException);
  // The caller's chunk is left as it was when the update fails; the start's output does not
  // replace it.
  EXPECT_EQ(io, BytesOf("chunk"));
  EXPECT_EQ(Gost().outstandingAllocations(), 0u);
}

// Code 0xE0700019 leaves the decision to the signer if there is exactly one: a signer with
// 0xE0000020 makes that the reported code, and one with 0 makes the whole call succeed. With two
// signers the overall code is reported, even though one was accepted. Another failure code is
// reported as it is.
TEST_F(CmsTest, VerificationAnswers) {
  const Bytes content = BytesOf("content");
  const Bytes signature = BytesOf("signature");
  const FakeSigner accepted{0, test_support::FakeCertificate{}};
  const FakeSigner rejected{0xE0000020, test_support::FakeCertificate{}};
  Gost().setErrorText(0xE0000020, std::string("bad signer"));
  Gost().setErrorText(0xE0700019, std::string("see the signers"));
  const struct {
    const char* why;
    uint32_t code;
    std::vector<FakeSigner> signers;
    uint32_t reported;  // 0: accepted
    const char* text;
  } cases[] = {
      {"accepted", 0, {accepted}, 0, ""},
      {"one signer decides", 0xE0700019, {rejected}, 0xE0000020, "bad signer"},
      {"one accepted signer decides", 0xE0700019, {accepted}, 0, ""},
      {"two signers", 0xE0700019, {accepted, rejected}, 0xE0700019, "see the signers"},
      {"plain failure", 0xE0000020, {}, 0xE0000020, "bad signer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Gost().setResult("VCERT_CmsBlkDetVerifyMem", c.code);
    Gost().setVerifyResult(c.signers);
    // A fresh pointer for each case, so a signer left from an accepted case cannot hide a failure
    // that sets one.
    std::unique_ptr<SignerRecord> signer;
    if (c.reported == 0) {
      session->verifyDetached(content, signature, signer);
      ASSERT_NE(signer, nullptr);
      EXPECT_EQ(signer->subject(), ProviderText(reinterpret_cast<const unsigned char*>(kFakePkiDefaultSubject)));
      EXPECT_EQ(signer->serialNumber(),
                ProviderText(reinterpret_cast<const unsigned char*>(kFakePkiDefaultSerialNumber)));
    } else {
      try {
        session->verifyDetached(content, signature, signer);
        ADD_FAILURE();
      } catch (const ArdelExceptionSignVerify& failure) {
        EXPECT_EQ(failure.errorCode(), c.reported);
        EXPECT_STREQ(failure.what(), c.text);
      }
      EXPECT_EQ(signer, nullptr);
    }
  }
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsBlkDetVerifyMem"), "mode=1 checks=7 content=7 signature=9 reserved=null"));
  // Each of the five cases frees its verify result once, the refused ones included.
  EXPECT_EQ(CallsOf(Gost(), "VCERT_FreeVerifyResult").size(), 5u);
}

// The provider reports success but names nobody. The caller would have no signer to show, so this
// counts as a bad parameter.
TEST_F(CmsTest, AcceptanceWithoutASignerIsABadParameter) {
  Gost().setVerifyResult({});
  std::unique_ptr<SignerRecord> signer;
  EXPECT_THROW(session->verifyDetached(BytesOf("c"), BytesOf("s"), signer), ArdelBadParamException);
}

// Message information gives issuer and serial number only. A missing issuer reads as empty, while
// asking for the subject throws, so the caller can tell "not known" from "blank".
TEST_F(CmsTest, MessageSignersInOrderWithoutSubjects) {
  Gost().setMessageInfo(1, {FakeMessageSigner{std::string("CN=A"), std::string("01")},
                            FakeMessageSigner{std::nullopt, std::string("02")}});
  std::vector<std::unique_ptr<SignerRecord>> signers;
  session->messageSigners(BytesOf("cms"), signers);
  ASSERT_EQ(signers.size(), 2u);
  EXPECT_EQ(signers[0]->issuer(), ProviderText(reinterpret_cast<const unsigned char*>("CN=A")));
  EXPECT_TRUE(signers[1]->issuer().empty());
  EXPECT_EQ(signers[1]->serialNumber(), ProviderText(reinterpret_cast<const unsigned char*>("02")));
  try {
    signers[0]->subject();
    ADD_FAILURE();
  } catch (const ArdelException& failure) {
    EXPECT_STREQ(failure.what(), "Subject is unknown");
  }
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsBlkMsgInfMem"), "length=3 value=0"));

  // The list still holds two signers here; it must be replaced by the empty answer, not added to.
  Gost().setMessageInfo(1, {});
  session->messageSigners(BytesOf("cms"), signers);
  EXPECT_TRUE(signers.empty());

  // With 0 in place of 1 the answer is refused although it lists a signer, and none is handed to
  // the caller.
  Gost().setMessageInfo(0, {FakeMessageSigner{}});
  EXPECT_THROW(session->messageSigners(BytesOf("cms"), signers), ArdelBadParamException);
  EXPECT_TRUE(signers.empty());
}

}  // namespace
