#include <gtest/gtest.h>

#include "common/ardel_exception.h"
#include "common/base64.h"
#include "firebreath/variant_printer.h"
#include "plugin_fixture.h"
#include "support/user_language.h"

namespace {

using test_support::FakeCertificate;
using test_support::Language;
using test_support::OnCall;

std::string Base64Of(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

class SessionMethodsTest : public PluginTest {};

// The first two calls are wrong twice, in the id and in the data, and must report the id, so the
// session is looked up before anything is decoded. Only with a real id does bad data give the
// decoding error.
TEST_F(SessionMethodsTest, UnknownSessionComesBeforeBadData) {
  for (Language language : {Language::Russian, Language::English}) {
    // The expected texts depend on the language in force, so a language that cannot be set is
    // skipped, not counted as a failure.
    if (!test_support::UseLanguage(language)) continue;
    const std::string expected = test_support::InLanguage(language, "ID сессии не найдено ", "Session ID is not found");
    EXPECT_EQ(failureOf("SignFile", {"no such id", "not base64!", false}), expected);
    EXPECT_EQ(failureOf("ImportCRL", {"no such id", "not base64!"}), expected);
    const std::string id = openSession();
    // Whitespace is not skipped by the decoder: a blank inside the text here, and a newline at its
    // end below, each spoil data that would otherwise be good.
    EXPECT_EQ(failureOf("SignFile", {id, "YWJ j", false}),
              test_support::InLanguage(language, "Ошибка раскодирования", "Decoding error"));
    EXPECT_EQ(failureOf("ImportCertificate", {id, "YWJj\n"}),
              test_support::InLanguage(language, "Ошибка раскодирования", "Decoding error"));
  }
}

TEST_F(SessionMethodsTest, SignStringSignsTheUtf8BytesDetached) {
  const std::string id = openSession();
  // The check mark has no place in Windows-1251, so only a conversion to UTF-8 can give the
  // provider the input expected below.
  const std::string signature = call("SignString", {id, std::wstring(L"Подпись ✓")}).convert_cast<std::string>();
  // The fake's output is the function's name and a number counted per function, so it shows which
  // function made the signature.
  EXPECT_EQ(signature, Base64Of("VCERT_CmsBlkDetSignMem#1"));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), "Подпись ✓");
}

TEST_F(SessionMethodsTest, SignFileSignsTheDecodedBytesAsAsked) {
  const std::string id = openSession();
  EXPECT_EQ(call("SignFile", {id, "YWJj", true}).convert_cast<std::string>(), Base64Of("VCERT_CmsBlkDetSignMem#1"));
  // The last argument picks the detached (true) or attached (false) function. An empty string is
  // valid data of zero bytes and is still signed.
  EXPECT_EQ(call("SignFile", {id, "", false}).convert_cast<std::string>(), Base64Of("VCERT_CmsBlkAttSignMem#1"));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), "abc");
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkAttSignMem"), "");
}

// The order of the methods matters: the types 2, 4, 8 and 16 are expected below in the same order.
// "AQID" decodes to three bytes, hence length=3 in each line.
TEST_F(SessionMethodsTest, ImportsAnswerTrueWithTheirTypes) {
  const std::string id = openSession("RSA");
  for (const char* method : {"ImportCertificate", "ImportCRL", "SetActiveCertificate", "ImportUpdate"}) {
    EXPECT_EQ(call(method, {id, "AQID"}), FB::variant(true)) << method;
  }
  std::vector<std::string> types;
  // Each logged line is cut from "type=" on, so what stands before it does not matter to the
  // comparison. A line without that text would make substr throw.
  for (const std::string& line : CallsOf(Rsa(), "VCERT_ImportMem")) types.push_back(line.substr(line.find("type=")));
  EXPECT_EQ(types, (std::vector<std::string>{"type=2 reserved=null length=3", "type=4 reserved=null length=3",
                                             "type=8 reserved=null length=3", "type=16 reserved=null length=3"}));
}

// A session searches for its certificate once and answers later questions from the record it kept,
// even after SetActiveCertificate.
TEST_F(SessionMethodsTest, CertificateInfoFromTheFirstRecordKeptForTheSession) {
  FakeCertificate first;
  first.subject = std::string("CN=\xC8\xE2\xE0\xED");  // "Иван"
  first.issuer = std::string("CN=\xD3\xD6");          // "УЦ"
  first.keyDate = 0;
  // The thumbprint gives two lower-case hex digits per byte with colons between, so 0x0a keeps its
  // leading zero and the two bytes become "0a:ff".
  first.block = std::string("\x0a\xff", 2);
  // The record is scripted for the first search only; a second search would not be given it, and
  // the repeated comparison below would show that.
  Gost().setFindResult({first}, OnCall{1});
  const std::string id = openSession();
  const FB::VariantMap expected = {{"DN", std::wstring(L"CN=Иван")},
                                   {"KeyDate", std::wstring(L"1970-01-01T00:00:00Z")},
                                   {"Thumbprint", std::string("0a:ff")},
                                   {"Issuer", std::wstring(L"CN=УЦ")}};
  EXPECT_EQ(call("GetCertificateInfo", {id}).convert_cast<FB::VariantMap>(), expected);
  EXPECT_EQ(call("SetActiveCertificate", {id, "AQID"}), FB::variant(true));
  EXPECT_EQ(call("GetCertificateInfo", {id}).convert_cast<FB::VariantMap>(), expected);
  EXPECT_EQ(CallsOf(Gost(), "VCERT_FindCert").size(), 1u);
}

// The date is an unsigned count of seconds. 2147483648 is one more than a signed 32-bit value can
// hold and must give 2038, not a date before 1970; 951782400 checks a leap day in a century year.
TEST_F(SessionMethodsTest, KeyDateCoversTheWholeUnsignedRange) {
  const struct {
    uint32_t seconds;
    const wchar_t* text;
  } cases[] = {{0, L"1970-01-01T00:00:00Z"}, {951782400, L"2000-02-29T00:00:00Z"},
               {2147483648u, L"2038-01-19T03:14:08Z"}, {4294967295u, L"2106-02-07T06:28:15Z"}};
  for (const auto& c : cases) {
    FakeCertificate record;
    record.keyDate = c.seconds;
    Gost().setFindResult({record});
    // Each pass opens its own session, because a session that had already read a certificate would
    // go on answering with the earlier date.
    const FB::variant info = call("GetCertificateInfo", {openSession()});
    EXPECT_EQ(info.convert_cast<FB::VariantMap>().at("KeyDate"), FB::variant(std::wstring(c.text)));
  }
}

TEST_F(SessionMethodsTest, ExtendedInfoIsTheProvidersTextsAsWideText) {
  FakeCertificate record;
  record.extendedInfo = std::vector<test_support::OptionalText>{std::string("1.2.643"),
                                                               std::string("\xCE\xC3\xD0\xCD")};  // "ОГРН"
  Gost().setFindResult({record}, OnCall{1});
  EXPECT_EQ(call("GetCertificateExtendedInfo", {openSession()}),
            FB::variant(FB::VariantList{std::wstring(L"1.2.643"), std::wstring(L"ОГРН")}));
  record.extendedInfo = std::vector<test_support::OptionalText>{};
  Gost().setFindResult({record}, OnCall{2});
  EXPECT_EQ(call("GetCertificateExtendedInfo", {openSession()}), FB::variant(FB::VariantList{}));
  // A byte Windows-1251 leaves undefined fails the answer, as in the subject.
  record.extendedInfo = std::vector<test_support::OptionalText>{std::string("\x98")};
  Gost().setFindResult({record}, OnCall{3});
  EXPECT_EQ(failureOf("GetCertificateExtendedInfo", {openSession()}), ArdelExceptionEncode(L"iconv").what());
}

// Signing has already opened a context and loaded the certificate, so reading the information
// needs no provider call and the import needs just its own.
TEST_F(SessionMethodsTest, ReadingAfterSigningKeepsTheSigningContext) {
  const std::string id = openSession();
  call("SignString", {id, std::wstring(L"x")});
  // The log is emptied after the signature, so that the list below holds only what the later two
  // calls caused.
  Gost().clearCallLog();
  call("GetCertificateInfo", {id});
  call("ImportCertificate", {id, "AQID"});
  EXPECT_EQ(Gost().calledFunctions(), (std::vector<std::string>{"VCERT_ImportMem"}));
}

// The exported bytes reach the page as base64, and the log shows which type was asked of the
// provider.
TEST_F(SessionMethodsTest, PkcsRequestIsTheProvidersExport) {
  const std::string id = openSession("RSA");
  EXPECT_EQ(call("CreatePKCSRequest", {id}).convert_cast<std::string>(), Base64Of("VCERT_ExportMem#1"));
  EXPECT_TRUE(AnyLineHas(CallsOf(Rsa(), "VCERT_ExportMem"), "type=260"));
}

// After closing, the id is unknown to every method tried here: a second CloseSession fails and
// does not answer true again.
TEST_F(SessionMethodsTest, ClosedSessionIsGone) {
  const std::string id = openSession();
  EXPECT_EQ(call("CloseSession", {id}), FB::variant(true));
  EXPECT_FALSE(failureOf("CloseSession", {id}).empty());
  EXPECT_FALSE(failureOf("GetCertificateInfo", {id}).empty());
}

}  // namespace
