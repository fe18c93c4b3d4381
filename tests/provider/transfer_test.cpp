/*
 * Runs certificate import, export, profile listing and XML requests against scripted fake
 * providers, then checks the results together with the provider's call log. Where a test compares
 * call counts or sequences, it clears the log after its setup, so the numbers cover just the
 * operation under test.
 */
#include <gtest/gtest.h>

#include "common/ardel_exception.h"
#include "support/expect_failure.h"
#include "provider/minimum_function.h"
#include "provider/session_table.h"
#include "support/fake_provider_environment.h"

namespace {

using test_support::OnCall;

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class TransferTest : public FakeProviderTest {};

TEST_F(TransferTest, ImportsUseTheOpenContextAsItIs) {
  SessionTable table;
  auto session = *table.findSession(table.initSession("RSA", L""));
  session->prepareSignContext();
  Rsa().clearCallLog();
  // Four types and then an empty certificate make five imports and exactly five log lines, so the
  // context prepared above has to stay open throughout.
  for (uint32_t type : {2u, 4u, 8u, 16u}) session->importObject({1, 2, 3}, type);
  session->importObject({}, 2);
  const Lines imports = CallsOf(Rsa(), "VCERT_ImportMem");
  ASSERT_EQ(imports.size(), 5u);
  EXPECT_NE(imports[0].find("type=2"), std::string::npos) << imports[0];
  EXPECT_NE(imports[3].find("type=16"), std::string::npos) << imports[3];
  EXPECT_NE(imports[4].find("length=0"), std::string::npos) << imports[4];
  EXPECT_EQ(Rsa().calledFunctions().size(), 5u);  // no reopening, no certificate
}

TEST_F(TransferTest, ExportSignsWithTheActiveCertificate) {
  SessionTable table;
  auto session = *table.findSession(table.initSession("RSA", L""));
  session->prepareReadContext();
  Rsa().clearCallLog();
  Bytes request;
  session->exportObject(request, 260);
  const std::string expected = "VCERT_ExportMem#1";
  EXPECT_EQ(request, Bytes(expected.begin(), expected.end()));
  // The read context is closed and another opened before the certificate search; the find result
  // and the exported memory are both released.
  EXPECT_EQ(Rsa().calledFunctions(), (Lines{"VCERT_Uninitialize", "VCERT_Initialize", "VCERT_FindCert",
                                            "VCERT_FreeFindResult", "VCERT_ExportMem", "VCERT_FreeMem"}));
  EXPECT_TRUE(AnyLineHas(CallsOf(Rsa(), "VCERT_ExportMem"), "type=260 kind=0 issuer=CN=Fake CA, O=Fake serial=0A1B2C3D"));
}

TEST_F(TransferTest, ProfilesInProviderOrder) {
  const struct {
    std::vector<std::string> names;
    // The bytes CA EB FE F7 are Ключ in Windows-1251, so this name shows that the provider's text
    // is converted, not just widened.
    std::vector<std::wstring> listed;
  } cases[] = {{{}, {}}, {{"My", "\xCA\xEB\xFE\xF7", "Third"}, {L"My", L"Ключ", L"Third"}}};
  for (const auto& c : cases) {
    Gost().setProfiles(c.names);
    Gost().clearCallLog();
    // The old entry must disappear even when the provider lists nothing.
    std::vector<std::wstring> profiles{L"stale"};
    minimumFunction("GOST").queryRegistryProfiles(profiles);
    EXPECT_EQ(profiles, c.listed);
    // One further query finds the end of the list: three names take four calls, an empty list
    // takes one.
    EXPECT_EQ(CallsOf(Gost(), "VCERT_QueryRegistryProfile").size(), c.names.size() + 1);
    EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_QueryRegistryProfile"), "size=512 index=0"));
    EXPECT_EQ(Gost().calledFunctions().back(), "VCERT_Uninitialize");
  }
}

TEST_F(TransferTest, FailedListingNamesItsFunctionAndStillClosesTheContext) {
  Gost().setProfiles({"My", "Other"});
  // The second query fails after the first name was read, so the failure comes while the context
  // is open.
  Gost().setResult("VCERT_QueryRegistryProfile", 0xE0000030, OnCall{2});
  std::vector<std::wstring> profiles;
  EXPECT_NE(FailureText([&] { minimumFunction("GOST").queryRegistryProfiles(profiles); })
                .find(": VCERT_QueryRegistryProfile"),
            std::string::npos);
  EXPECT_EQ(Gost().openContexts(), 0u);
}

TEST_F(TransferTest, XmlRequestIsTheProvidersText) {
  std::string request = "stale";
  minimumFunction("RSA").makeXmlRequest(request);
  EXPECT_EQ(request, kFakePkiDefaultXmlRequest);
  EXPECT_TRUE(AnyLineHas(CallsOf(Rsa(), "VCERT_CreateXmlRequest"), "value=0x20 flags=0x80 requestValue=28"));

  // A null output must clear the text left by the first request.
  Rsa().setOutput("VCERT_CreateXmlRequest", std::nullopt);
  minimumFunction("RSA").makeXmlRequest(request);
  EXPECT_EQ(request, "");
}

}  // namespace
