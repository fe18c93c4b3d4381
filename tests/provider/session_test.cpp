/*
 * Follows a session from its id to its closing: how the table makes and finds ids, when a provider
 * context is opened or reopened, how the certificate record is copied, and who keeps a session
 * alive. A session starts without a context; prepareReadContext or prepareSignContext opens one,
 * and loadActiveCertificate needs it. Order is checked through the fake's call log, and lifetime
 * through its count of open contexts.
 */
#include <gtest/gtest.h>

#include "common/ardel_exception.h"
#include "support/expect_failure.h"
#include "provider/session_table.h"
#include "support/fake_provider_environment.h"
#include "support/user_language.h"

namespace {

using test_support::FakeCertificate;
using test_support::Language;
using test_support::OnCall;

using Lines = std::vector<std::string>;

class SessionTest : public FakeProviderTest {};

// Sixteen bytes are five groups of three and one byte over, so base64 gives 5 * 4 + 4 = 24
// characters, the last two of them "==".
TEST_F(SessionTest, IdIsBase64OfSixteenProviderBytesFromATemporaryContext) {
  SessionTable table;
  const std::string first = table.initSession("GOST", L"");
  const std::string second = table.initSession("GOST", L"");
  EXPECT_EQ(first.size(), 24u);
  EXPECT_EQ(first.substr(22), "==");
  EXPECT_NE(first, second);
  // Each id opens and closes a context of its own, and the random bytes are freed before that
  // context is closed.
  EXPECT_EQ(Gost().calledFunctions(), (Lines{"VCERT_InitMinimal", "VCERT_GenRandom", "VCERT_FreeMem",
                                             "VCERT_Uninitialize", "VCERT_InitMinimal", "VCERT_GenRandom",
                                             "VCERT_FreeMem", "VCERT_Uninitialize"}));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_GenRandom"), "count=16"));
  EXPECT_EQ(Gost().openContexts(), 0u);  // no session context yet
}

TEST_F(SessionTest, FailedIdLeavesNothingOpenAndAddsNoSession) {
  SessionTable table;
  Gost().setResult("VCERT_GenRandom", 0xE0000002);
  EXPECT_NE(FailureText([&] { table.initSession("GOST", L"My"); }).find("VCERT_GenRandom"), std::string::npos);
  EXPECT_TRUE(table.sessions().empty());
  const Lines calls = Gost().calledFunctions();
  // The temporary context is closed even though the call failed, and only then is the error text
  // asked for.
  EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"VCERT_Uninitialize", "VCERT_GetErrorText"}));
}

// The profile name is checked and converted when the session is made, but the provider first sees
// it when a context is opened.
TEST_F(SessionTest, ProfileGoesToTheProviderAsWindows1251AndEmptyMeansMy) {
  SessionTable table;
  const auto cyrillic = *table.findSession(table.initSession("RSA", L"Ключ"));
  const auto empty = *table.findSession(table.initSession("RSA", L""));
  cyrillic->prepareReadContext();
  empty->prepareReadContext();
  const Lines opened = CallsOf(Rsa(), "VCERT_Initialize");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find("profile=\xCA\xEB\xFE\xF7"), std::string::npos) << opened[0];
  // The blank after "My" is part of the check: it rules out a longer name that merely begins with
  // these letters.
  EXPECT_NE(opened[1].find("profile=My "), std::string::npos) << opened[1];
  EXPECT_NE(opened[1].find("flags=0x80000065"), std::string::npos) << opened[1];

  // This character does not exist in Windows-1251, so the session is refused at once, and the
  // table keeps just the two made before.
  EXPECT_THROW(table.initSession("RSA", L"\U0001F511"), ArdelExceptionEncode);
  EXPECT_EQ(table.sessions().size(), 2u);
}

// A signing context also serves reading, but a reading context does not serve signing. So the six
// steps open a context twice, and the last two cause no call at all.
TEST_F(SessionTest, ContextModes) {
  SessionTable table;
  auto session = *table.findSession(table.initSession("GOST", L"My"));
  Gost().clearCallLog();

  session->prepareReadContext();
  session->loadActiveCertificate();
  session->prepareSignContext();  // read mode is closed and reopened for signing
  // The certificate outlives the change of context: this second load finds it already there and
  // makes no search.
  session->loadActiveCertificate();
  session->prepareReadContext();  // the signing context serves reading
  session->prepareSignContext();
  EXPECT_EQ(Gost().calledFunctions(), (Lines{"VCERT_Initialize", "VCERT_FindCert", "VCERT_FreeFindResult",
                                             "VCERT_Uninitialize", "VCERT_Initialize"}));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_Initialize"), "flags=0x65"));
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_FindCert"), "kind=1 mask=0x7FFFF"));
}

// A failure leaves the session as it was, without a context or a certificate, so the same step can
// simply be repeated.
TEST_F(SessionTest, FailedOpeningsAndFindsAreTriedAgain) {
  SessionTable table;
  auto session = *table.findSession(table.initSession("GOST", L"Nobody"));
  // Only the first opening fails; the next one, for reading, goes through on the same session.
  Gost().setResult("VCERT_Initialize", 0xE0000003, OnCall{1});
  EXPECT_NE(FailureText([&] { session->prepareSignContext(); }).find("VCERT_Initialize"), std::string::npos);
  EXPECT_FALSE(session->hasContext());
  session->prepareReadContext();
  Gost().setResult("VCERT_FindCert", 0xE0000004, OnCall{1});
  EXPECT_NE(FailureText([&] { session->loadActiveCertificate(); }).find("VCERT_FindCert"), std::string::npos);
  EXPECT_EQ(session->activeCertificate(), nullptr);
  session->loadActiveCertificate();
  EXPECT_NE(session->activeCertificate(), nullptr);
}

TEST_F(SessionTest, CertificateWithoutContextOrRecordIsABadParameter) {
  SessionTable table;
  auto session = *table.findSession(table.initSession("GOST", L""));
  EXPECT_THROW(session->loadActiveCertificate(), ArdelBadParamException);
  session->prepareReadContext();
  // Here the search itself succeeds but finds nothing, which is refused in the same way as a
  // missing context.
  Gost().setFindResult({});
  EXPECT_THROW(session->loadActiveCertificate(), ArdelBadParamException);
}

// Null fields become empty values, and a null inside the list of texts keeps its place as "", so
// the third text stays third.
TEST_F(SessionTest, CertificateRecordIsCopiedWithNullsAsEmpty) {
  FakeCertificate record;
  record.issuer = std::nullopt;
  record.serialNumber = std::nullopt;
  record.subject = std::string("CN=\xC8\xE2\xE0\xED");  // "Иван"
  record.keyAlgorithm = std::nullopt;
  record.keyDate = 4294967295u;
  record.extendedInfo = std::vector<test_support::OptionalText>{std::string("first"), std::nullopt, std::string("third")};
  record.block = std::nullopt;
  // The length says 500 while the block is null. The null decides: nothing is copied and the
  // thumbprint is empty.
  record.blockLength = 500;
  // Two records are found; the values below are those of the first.
  Gost().setFindResult({record, FakeCertificate{}});

  SessionTable table;
  auto session = *table.findSession(table.initSession("GOST", L""));
  session->prepareReadContext();
  session->loadActiveCertificate();
  const CertificateInfo& info = *session->activeCertificate();
  EXPECT_TRUE(info.issuer().empty());
  EXPECT_TRUE(info.serialNumber().empty());
  EXPECT_EQ(info.subject(), ProviderText(reinterpret_cast<const unsigned char*>("CN=\xC8\xE2\xE0\xED")));
  EXPECT_EQ(info.keyAlgorithm(), "");
  EXPECT_EQ(info.keyDate(), 4294967295u);
  EXPECT_EQ(info.extendedInfo(), (std::vector<std::string>{"first", "", "third"}));
  EXPECT_TRUE(info.thumbprint().empty());
}

TEST_F(SessionTest, FindSessionMatchesTheIdExactly) {
  SessionTable table;
  const std::string id = table.initSession("RSA", L"");
  // Base64 tells upper case from lower, so an id that differs only in case must not match.
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const char* expected = test_support::InLanguage(language, "ID сессии не найдено ", "Session ID is not found");
    for (const std::string& wrong : {upper, id + " ", std::string()}) {
      EXPECT_EQ(FailureText([&] { table.findSession(wrong); }), expected) << wrong;
    }
  }
  EXPECT_EQ((*table.findSession(id))->id(), id);
}

TEST_F(SessionTest, ClosingDropsTheSessionButAHolderKeepsItOpen) {
  SessionTable table;
  const std::string kept = table.initSession("GOST", L"");
  const std::string other = table.initSession("GOST", L"");
  // This pointer shares the session with the table, as a running stream would.
  std::shared_ptr<sessionValue> stream = *table.findSession(kept);
  stream->prepareSignContext();
  (*table.findSession(other))->prepareReadContext();
  EXPECT_EQ(Gost().openContexts(), 2u);

  EXPECT_TRUE(table.closeSession(kept));
  // The id is gone from the table at once, even while the session lives on, so closing it twice
  // fails.
  EXPECT_THROW(table.closeSession(kept), ArdelException);
  EXPECT_EQ(Gost().openContexts(), 2u);  // still held
  EXPECT_NO_THROW(table.findSession(other));
  // The last owner lets go here, and only now does the session's context close, taking the count
  // from 2 to 1.
  stream.reset();
  EXPECT_EQ(Gost().openContexts(), 1u);
  table.closeSession(other);
  EXPECT_EQ(Gost().openContexts(), 0u);
}

}  // namespace
