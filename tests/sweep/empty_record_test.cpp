// Provider answers whose records hold null addresses and zero counts: the
// page gets empty values or a clear rejection, and the plug-in hands every
// answer back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "firebreath/variant_printer.h"
#include "plugin/scripted_page_stream.h"
#include "provider/provider_exports.h"
#include "support/user_language.h"
#include "sweep_fixture.h"

namespace sweep {
namespace {

using plugin_test::Base64Of;
using test_support::FakeCertificate;
using test_support::FakeMessageSigner;
using test_support::FakeSigner;
using test_support::Language;

// A certificate record with every address null and every count zero.
FakeCertificate NullCertificate() {
  // A default FakeCertificate is fully populated, so each text, the date and both arrays must be
  // cleared by hand. flags already starts at 0, and the two optional counts stay unset so that
  // they follow the missing data.
  FakeCertificate certificate;
  certificate.issuer = certificate.serialNumber = certificate.subject = certificate.keyAlgorithm = std::nullopt;
  certificate.keyDate = 0;
  certificate.extendedInfo = std::nullopt;
  certificate.block = std::nullopt;
  return certificate;
}

// Null arrays that claim entries all the same.
FakeCertificate NullArraysWithCounts() {
  // An explicit count overrides the one taken from the entries, so the record claims 3 texts and 5
  // block bytes while both addresses stay null. Code that looks at the count alone would read from
  // a null address.
  FakeCertificate certificate = NullCertificate();
  certificate.extendedInfoCount = 3;
  certificate.blockLength = 5;
  return certificate;
}

// The expected answers of a stream whose provider gives no output: one pair of empty text and done
// flag for each piece. Pieces({false, true}) is {{"", false}, {"", true}}.
FB::VariantList Pieces(std::initializer_list<bool> doneFlags) {
  FB::VariantList answers;
  for (bool done : doneFlags) answers.push_back(FB::VariantList{std::string(), done});
  return answers;
}

// Signer arrays at a null address that still count entries, which the
// FakeProvider scripts cannot make: through the fake's controls themselves.
void VerifyWithNullSigners(test_support::FakeProvider& fake, uint32_t count) {
  // exportAddress returns an untyped pointer. Taking the type from the declared control with
  // decltype keeps the call in step with its signature, and needs no link to the function itself.
  // setVerifyResult cannot serve here, since it takes a vector and so cannot pair a null array
  // with a count above zero.
  reinterpret_cast<decltype(&FakePki_SetVerifyResult)>(fake.exportAddress("FakePki_SetVerifyResult"))(0, nullptr,
                                                                                                      count);
}
void MessageWithNullSigners(test_support::FakeProvider& fake, uint32_t count) {
  reinterpret_cast<decltype(&FakePki_SetMessageInfo)>(fake.exportAddress("FakePki_SetMessageInfo"))(0, 1, nullptr,
                                                                                                    count);
}

// One case of the table. The script prepares the fakes before the session is opened, and the page
// call then receives that session's id; both the failure text and the answer are compared with the
// expected outcome.
struct EmptyRecordRow {
  const char* what;
  std::function<void()> script;
  std::string sessionSystem;  // "" for a call without a session
  PageCall pageCall;
  Outcome expected;
};

class EmptyRecordTest : public SweepTest {
 protected:
  // SignXML over a signed document, answering how many signatures it then holds.
  PageCall signaturesAfterSigning(const std::wstring& document) {
    // Captured by value below, because the returned call runs long after this function has ended.
    const PageCall signXml = onSession("SignXML", {document});
    return [signXml](const std::string& sessionId) {
      const std::wstring signedXml = signXml(sessionId).convert_cast<std::wstring>();
      int signatures = 0;
      // The space that ends the search text keeps <ds:SignatureValue and other longer element
      // names from being counted. Searching on from at + 1 steps past the match just found,
      // without which the loop would never end.
      for (size_t at = signedXml.find(L"<ds:Signature "); at != std::wstring::npos;
           at = signedXml.find(L"<ds:Signature ", at + 1)) {
        ++signatures;
      }
      return FB::variant(signatures);
    };
  }

  // Called once for each language, so the localized texts are built after the language has been
  // chosen.
  std::vector<EmptyRecordRow> rows() {
    // Made before any script of this table runs, so a row's empty answers cannot affect the
    // document it verifies or signs again.
    const std::wstring signedXml = signedDocument();
    const std::string badParameter = Localized("Неверный параметер", "Bad parameter");
    // Two different kinds of nothing: an empty list is a find result with no records, while
    // findsNull below gives one record that has nothing in it. GetCertificateInfo rejects the
    // first and answers the second with empty values.
    const auto findsNothing = [] { Gost().setFindResult({}); };
    const auto findsNull = [] { Gost().setFindResult({NullCertificate()}); };
    // The inner lambda copies the function pointer, which points to a string literal, so it
    // remains valid when the row runs later.
    const auto noBlock = [](const char* function) { return [function] { Gost().setOutput(function, std::nullopt); }; };
    const FB::VariantMap emptyRequest = {
        {"CSPId", std::string()}, {"KeyName", std::string()}, {"PublicKey", std::string()}};
    // A key date of 0 comes out as the start of 1970, not as an empty text. The thumbprint of a
    // missing block is empty, not the digest of zero bytes.
    const FB::VariantMap emptyCertificateInfo = {{"DN", std::wstring()},
                                                 {"KeyDate", std::wstring(L"1970-01-01T00:00:00Z")},
                                                 {"Thumbprint", std::string()},
                                                 {"Issuer", std::wstring()}};
    // The page gets the status as a signed number: the 32 bits shown in the message as 0xE0700019
    // read as -529530855. Nothing about a certificate is in the entry.
    const FB::VariantMap deferredEntry = {{"Error", static_cast<int32_t>(kVcertSignerStatusDeferred)},
                                          {"ErrorMessage", std::wstring(L"Fake provider error 0xE0700019")}};
    return {
        // Certificate records.
        {"nothing found", findsNothing, "GOST", onSession("GetCertificateInfo"), Rejects(badParameter)},
        {"nothing found to stream with", findsNothing, "GOST", signStream(false, {"ab"}), Rejects(badParameter)},
        {"nothing found for the default profile",
         [] {
           // The call names no session, so both providers are scripted: Gost has profiles but
           // finds nothing in them, and Rsa has none to look in.
           Gost().setFindResult({});
           Rsa().setProfiles({});
         },
         "", withoutSession("GetDefaultProfile", {""}), Answers(FB::VariantMap{})},
        {"null certificate: information", findsNull, "GOST", onSession("GetCertificateInfo"),
         Answers(emptyCertificateInfo)},
        {"null certificate: extended information", findsNull, "GOST", onSession("GetCertificateExtendedInfo"),
         Answers(FB::VariantList{})},
        {"null certificate: signing", findsNull, "GOST", onSession("SignString", {std::wstring(L"x")}),
         Answers(Base64Of("VCERT_CmsBlkDetSignMem#1"))},
        {"null certificate: request", findsNull, "GOST", onSession("CreatePKCSRequest"),
         Answers(Base64Of("VCERT_ExportMem#1"))},
        {"null certificate: XML signature", findsNull, "GOST", onSession("SignXML", {kDocument}),
         Rejects(Localized("Неизвестный алгоритм ", "The unknown algorithm  "))},
        {"null certificate: its empty block is the default profile's",
         [] {
           // Unlike the earlier GetDefaultProfile row, Gost now finds one record, and that is
           // enough for an answer. Rsa again has no profiles, so the result can come only from
           // Gost.
           Gost().setFindResult({NullCertificate()});
           Rsa().setProfiles({});
         },
         "", withoutSession("GetDefaultProfile", {""}),
         Answers(FB::VariantMap{{"System", std::string("GOST")}, {"Profile", std::wstring(L"My")}})},
        {"null arrays with counts: information", [] { Gost().setFindResult({NullArraysWithCounts()}); }, "GOST",
         onSession("GetCertificateInfo"), Answers(emptyCertificateInfo)},
        {"null arrays with counts: extended information", [] { Gost().setFindResult({NullArraysWithCounts()}); },
         "GOST", onSession("GetCertificateExtendedInfo"), Answers(FB::VariantList{})},
        {"an extended-information text at a null address",
         [] {
           // Starts from the complete default record so that only the texts differ. The null entry
           // must keep its place as an empty text, leaving "second" at index 1.
           FakeCertificate certificate;
           certificate.extendedInfo = std::vector<test_support::OptionalText>{std::nullopt, std::string("second")};
           Gost().setFindResult({certificate});
         },
         "GOST", onSession("GetCertificateExtendedInfo"), Answers(FB::VariantList{std::wstring(), std::wstring(L"second")})},

        // Output blocks left untouched.
        {"no random bytes", noBlock("VCERT_GenRandom"), "", withoutSession("InitSession", {"GOST", std::wstring()}),
         Answers(std::string())},
        {"no block signature", noBlock("VCERT_CmsBlkDetSignMem"), "GOST", onSession("SignString", {std::wstring(L"x")}),
         Answers(std::string())},
        {"no attached block signature", noBlock("VCERT_CmsBlkAttSignMem"), "GOST",
         onSession("SignFile", {"YWJj", false}), Answers(std::string())},
        {"no request", noBlock("VCERT_ExportMem"), "GOST", onSession("CreatePKCSRequest"), Answers(std::string())},
        {"no XML key request", noBlock("VCERT_CreateXmlRequest"), "", withoutSession("CreateXmlRequest", {"GOST"}),
         Answers(emptyRequest)},
        {"no streamed output, detached",
         [] {
           // The detached stream is scripted at its init and final calls, the attached one below
           // at update and final.
           Gost().setOutput("VCERT_CmsStrDetSignInitMem", std::nullopt);
           Gost().setOutput("VCERT_CmsStrDetSignFinalMem", std::nullopt);
         },
         "GOST", signStream(true, {"ab", "cd"}), Answers(Pieces({false, true}))},
        {"no streamed output, attached",
         [] {
           // Three pieces give three answers, and only the last is marked done, even though no
           // call produced a block.
           Gost().setOutput("VCERT_CmsStrAttSignUpdateMem", std::nullopt);
           Gost().setOutput("VCERT_CmsStrAttSignFinalMem", std::nullopt);
         },
         "GOST", signStream(false, {"ab", "cd", "ef"}), Answers(Pieces({false, false, true}))},

        // Signer arrays of a verification.
        {"an acceptance without signers", [] { Rsa().setVerifyResult({}); }, "RSA", onSession("VerifyXML", {signedXml}),
         Rejects(badParameter)},
        {"an accepted signer without a certificate",
         [] {
           // Status 0 accepts the signer, but its record is null. In the next row the record
           // exists and only its contents are null, so the rejection names the subject instead.
           Rsa().setVerifyResult({FakeSigner{0, std::nullopt}});
         },
         "RSA", onSession("VerifyXML", {signedXml}), Rejects(badParameter)},
        {"an accepted signer of null texts",
         [] {
           Rsa().setVerifyResult({FakeSigner{0, NullCertificate()}});
         },
         "RSA", onSession("VerifyXML", {signedXml}), Rejects("Subject is unknown")},
        {"a deferred status without signers",
         [] {
           // Two scripts are needed: one empties the signer array, the other makes the verifying
           // call return the deferred status. The single entry expected can therefore come only
           // from the status of the call.
           Rsa().setVerifyResult({});
           Rsa().setResult("VCERT_CmsBlkDetVerifyMem", kVcertSignerStatusDeferred);
         },
         "RSA", onSession("VerifyXML", {signedXml}), Answers(FB::VariantList{deferredEntry})},
        {"a deferred status with one signer counted at a null address",
         [] {
           // Gives the same answer as no signers at all, so the count must not be believed when
           // the address is null.
           VerifyWithNullSigners(Rsa(), 1);
           Rsa().setResult("VCERT_CmsBlkDetVerifyMem", kVcertSignerStatusDeferred);
         },
         "RSA", onSession("VerifyXML", {signedXml}), Answers(FB::VariantList{deferredEntry})},
        {"an acceptance with signers counted at a null address", [] { VerifyWithNullSigners(Rsa(), 2); }, "RSA",
         onSession("VerifyXML", {signedXml}), Rejects(badParameter)},

        // Signer arrays of a message: none is the session's, so it signs.
        {"a message without signers", [] { Rsa().setMessageInfo(1, {}); }, "RSA", signaturesAfterSigning(signedXml),
         Answers(2)},
        {"message information without its valid flag", [] { Rsa().setMessageInfo(0, {}); }, "RSA",
         signaturesAfterSigning(signedXml), Answers(2)},
        {"a message signer of null texts",
         [] {
           // Null issuer and serial number must not pass for the session's own certificate. If
           // they did, signing would be skipped and the count would stay at 1 instead of 2.
           Rsa().setMessageInfo(1, {FakeMessageSigner{std::nullopt, std::nullopt}});
         },
         "RSA", signaturesAfterSigning(signedXml), Answers(2)},
        {"message signers counted at a null address", [] { MessageWithNullSigners(Rsa(), 3); }, "RSA",
         signaturesAfterSigning(signedXml), Answers(2)},

        // Profile lists.
        {"no profiles", [] { Gost().setProfiles({}); }, "", withoutSession("GetProfiles", {"GOST"}),
         Answers(FB::VariantList{})},
        {"no profiles to find a certificate in",
         [] {
           // Here the profile lists themselves are empty, whereas the earlier row kept Gost's
           // profiles and emptied its find result.
           Gost().setProfiles({});
           Rsa().setProfiles({});
         },
         "", withoutSession("GetDefaultProfile", {""}), Answers(FB::VariantMap{})},
    };
  }
};

TEST_F(EmptyRecordTest, EmptyAnswersGiveEmptyValuesOrClearRejections) {
  for (Language language : {Language::Russian, Language::English}) {
    // A language that cannot be arranged in this process is skipped without failing the test.
    if (!test_support::UseLanguage(language)) continue;
    SCOPED_TRACE(test_support::LanguageName(language));
    for (const EmptyRecordRow& row : rows()) {
      SCOPED_TRACE(row.what);
      startRow();
      // Must come before the session is opened, so that the script also covers provider calls made
      // while opening it.
      row.script();
      const std::string sessionId = openRowSession(row.sessionSystem);
      const Outcome outcome = run(row.pageCall, sessionId);
      // EXPECT, unlike ASSERT, does not leave the test, so a mismatch still lets endRow run and
      // the remaining rows be tried.
      EXPECT_EQ(outcome.failure, row.expected.failure);
      EXPECT_EQ(outcome.answer, row.expected.answer);
      endRow(sessionId);
    }
  }
}

}  // namespace
}  // namespace sweep
