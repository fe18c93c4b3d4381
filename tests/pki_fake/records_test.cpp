/*
 * Checks that the records the fake hands out match the scripts they were made from, for
 * certificate searches, signature checks and message information. Scripts mark a null address with
 * nullopt, and the comparisons keep it apart from an empty text. The records are read before the
 * result goes back to its release function, and each test ends by closing the context and
 * expecting no problems.
 */
#include <vector>

#include "fake_fixture.h"

namespace {

using test_support::FakeCertificate;
using test_support::FakeMessageSigner;
using test_support::FakeSigner;
using test_support::OnCall;
using test_support::OptionalText;

// Taking const void* lets the same helper read signed and unsigned text fields. The text ends at
// its first zero byte.
OptionalText TextOf(const void* text) { return text ? OptionalText(static_cast<const char*>(text)) : std::nullopt; }

// Compares a record handed out with the script it came from, null addresses included.
void ExpectRecord(const certificate& record, const FakeCertificate& script) {
  EXPECT_EQ(TextOf(record.issuer), script.issuer);
  EXPECT_EQ(TextOf(record.serialNumber), script.serialNumber);
  EXPECT_EQ(TextOf(record.subject), script.subject);
  EXPECT_EQ(TextOf(record.keyAlgorithm), script.keyAlgorithm);
  EXPECT_EQ(record.keyDate, script.keyDate);
  EXPECT_EQ(record.extendedInfo != nullptr, script.extendedInfo.has_value());
  // A count set in the script wins over the real size, so count and array can disagree.
  // NullExtendedInfoArray gives a null array with a count of 2; without a set count it would be 0.
  EXPECT_EQ(record.extendedInfoCount,
            script.extendedInfoCount.value_or(script.extendedInfo ? script.extendedInfo->size() : 0));
  if (record.extendedInfo && script.extendedInfo) {
    // The loop runs over the script's entries, not the record's count, which may be scripted to a
    // different number.
    for (size_t i = 0; i < script.extendedInfo->size(); ++i) {
      EXPECT_EQ(TextOf(record.extendedInfo[i]), (*script.extendedInfo)[i]) << "entry " << i;
    }
  }
  // The length is used only when there is an address. NullEverywhere has length 3 and no block,
  // and reading it would go through a null pointer.
  const OptionalText block =
      record.block ? OptionalText(std::string(reinterpret_cast<const char*>(record.block), record.blockLength))
                   : std::nullopt;
  EXPECT_EQ(block, script.block);
  EXPECT_EQ(record.blockLength, script.blockLength.value_or(script.block ? script.block->size() : 0));
}

FakeCertificate NullEverywhere() {
  FakeCertificate certificate;
  certificate.issuer = certificate.serialNumber = certificate.subject = certificate.keyAlgorithm = std::nullopt;
  // The array itself exists and just its first entry is null. The second holds bytes above 0x7F,
  // which must come through unchanged.
  certificate.extendedInfo = std::vector<OptionalText>{std::nullopt, std::string("\xC8\xED\xF4\xEE")};
  certificate.block = std::nullopt;
  certificate.blockLength = 3;
  return certificate;
}

FakeCertificate NullExtendedInfoArray() {
  FakeCertificate certificate;
  certificate.extendedInfo = std::nullopt;
  certificate.extendedInfoCount = 2;
  return certificate;
}

TEST_F(FakePki, FindResultsHandOutTheScriptedRecords) {
  void* context = openContext();
  const FakeCertificate cases[] = {FakeCertificate{}, NullEverywhere(), NullExtendedInfoArray()};
  // The cases are in the order of the calls: the first search is unscripted and returns the
  // default certificate, the second and third return these two.
  fake.setFindResult({NullEverywhere()}, OnCall{2});
  fake.setFindResult({NullExtendedInfoArray()}, OnCall{3});
  for (const FakeCertificate& expected : cases) {
    find_param params{};
    params.kind = 1;
    params.mask = 0x7FFFF;
    find_result result{};
    ASSERT_EQ(PROVIDER(VCERT_FindCert)(context, &params, &result), 0u);
    // A failed assertion ends the test here, before the next line reads the first element.
    ASSERT_NE(result.certificates, nullptr);
    ExpectRecord(result.certificates[0], expected);
    PROVIDER(VCERT_FreeFindResult)(context, &result);
  }

  // An empty result has a null array, and must still go back.
  fake.setFindResult({});
  find_result empty{};
  find_param params{};
  ASSERT_EQ(PROVIDER(VCERT_FindCert)(context, &params, &empty), 0u);
  EXPECT_EQ(empty.certificates, nullptr);
  // The fake counts the result as handed out although there is no array to point to, so skipping
  // the release would leave it outstanding.
  EXPECT_EQ(fake.outstandingAllocations(), 1u);
  PROVIDER(VCERT_FreeFindResult)(context, &empty);

  EXPECT_EQ(fake.callLog()[1], "VCERT_FindCert ctx=1 kind=1 mask=0x7FFFF");
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

TEST_F(FakePki, VerifyResultsComeWithEveryCode) {
  void* context = openContext();
  FakeCertificate other;
  other.subject = "CN=\xC4\xF0\xF3\xE3\xEE\xE9";
  const struct {
    uint32_t code;
    std::vector<FakeSigner> signers;
  } cases[] = {
      {0, {}},
      {kVcertSignerStatusDeferred, {{0xE0000005, std::nullopt}}},
      {0xE0000006, {{0, FakeCertificate{}}, {0xE0000007, other}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signers.size());
    // The result code and the signers are scripted separately. The result is filled in for the
    // failure codes too, and has to be released whatever the call returned.
    fake.setResult("VCERT_CmsBlkDetVerifyMem", c.code);
    fake.setVerifyResult(c.signers);
    verify_param params{};
    params.mode = 1;
    params.checks = 7;
    uint8_t bytes[] = {1, 2, 3};
    mem_blk content{3, bytes};
    mem_blk signature{2, bytes};
    verify_result result{};
    EXPECT_EQ(PROVIDER(VCERT_CmsBlkDetVerifyMem)(context, &params, &content, &signature, nullptr, &result), c.code);
    ASSERT_EQ(result.count, c.signers.size());
    EXPECT_EQ(result.signers != nullptr, !c.signers.empty());
    for (size_t i = 0; i < c.signers.size(); ++i) {
      EXPECT_EQ(result.signers[i].status, c.signers[i].status);
      // This must be an assertion, since the next line follows the record's address whenever the
      // script has a certificate.
      ASSERT_EQ(result.signers[i].record != nullptr, c.signers[i].certificate.has_value());
      if (c.signers[i].certificate) ExpectRecord(*result.signers[i].record, *c.signers[i].certificate);
    }
    // The whole result counts as one allocation, whether it has no signers or two.
    EXPECT_EQ(fake.outstandingAllocations(), 1u);
    PROVIDER(VCERT_FreeVerifyResult)(context, &result);
  }
  EXPECT_EQ(fake.callLog()[1], "VCERT_CmsBlkDetVerifyMem ctx=1 mode=1 checks=7 content=3 signature=2 reserved=null");
  EXPECT_EQ(fake.input(1, 0), "\x01\x02\x03");
  // Both blocks share the same three bytes, but the signature's length is 2. The second index
  // selects the block within call 1: 0 for the content, 1 for the signature.
  EXPECT_EQ(fake.input(1, 1), "\x01\x02");
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

TEST_F(FakePki, MessageInfoReportsItsFlagsAndSigners) {
  void* context = openContext();
  const struct {
    uint32_t flags;
    std::vector<FakeMessageSigner> signers;
  } cases[] = {
      {1, {FakeMessageSigner{}}},
      {0, {}},
      {1, {{std::nullopt, "01"}, {"CN=\xC8", std::nullopt}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signers.size());
    fake.setMessageInfo(c.flags, c.signers);
    uint8_t bytes[] = {0x30, 0};
    mem_blk message{2, bytes};
    // A fresh structure is needed for every case, because a count left from the previous one would
    // be recorded as output not zero-filled.
    cms_msginf info{};
    ASSERT_EQ(PROVIDER(VCERT_CmsBlkMsgInfMem)(context, &message, &info, 0), 0u);
    EXPECT_EQ(info.flags, c.flags);
    ASSERT_EQ(info.count, c.signers.size());
    for (size_t i = 0; i < c.signers.size(); ++i) {
      EXPECT_EQ(TextOf(info.signers[i].issuer), c.signers[i].issuer);
      EXPECT_EQ(TextOf(info.signers[i].serialNumber), c.signers[i].serialNumber);
    }
    PROVIDER(VCERT_CmsFreeMsgInf)(context, &info);
  }
  EXPECT_EQ(fake.callLog()[1], "VCERT_CmsBlkMsgInfMem ctx=1 length=2 value=0");
  // The context is closed first, so an empty report means that every result was released and no
  // misuse was recorded.
  PROVIDER(VCERT_Uninitialize)(context);
  EXPECT_EQ(fake.problems(), "");
}

}  // namespace
