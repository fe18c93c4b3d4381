// Every provider call on the way of every page call that reaches the
// provider, made to fail in turn. The calls come from the fakes' logs of the
// page call succeeding, so a call the table does not name is swept all the
// same.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/base64.h"
#include "common/text_conversion.h"
#include "firebreath/variant_printer.h"
#include "support/user_language.h"
#include "sweep_fixture.h"

namespace sweep {
namespace {

using test_support::FakeProvider;
using test_support::Language;
using test_support::OnCall;

constexpr uint32_t kFailureCode = 0xE0AB0042;
// "Отказ провайдера" in Windows-1251, as the provider writes its texts.
constexpr char kFailureTextCp1251[] = "\xCE\xF2\xEA\xE0\xE7 \xEF\xF0\xEE\xE2\xE0\xE9\xE4\xE5\xF0\xE0";
const std::wstring kFailureText = L"Отказ провайдера";

// What a page call does when one provider call on its way fails.
enum class Effect {
  Rejects,            // with the provider's text, the code and the function
  Ignored,            // answers all the same
  NoProfileFound,     // GetDefaultProfile passes the profile over
  VerificationEntry,  // VerifyXML reports the failure in the signature's entry
};

// The release functions return nothing, so they cannot fail.
const std::set<std::string> kReleaseFunctions = {"VCERT_FreeMem", "VCERT_FreeFindResult", "VCERT_FreeVerifyResult",
                                                 "VCERT_CmsFreeMsgInf"};

// Every export that answers a result code, but VCERT_GetErrorText, which
// only failures reach.
const std::set<std::string> kFallibleExports = {
    // Contexts, random bytes and the minimal-context requests.
    "VCERT_InitMinimal", "VCERT_Initialize", "VCERT_Uninitialize", "VCERT_GenRandom", "VCERT_QueryRegistryProfile",
    "VCERT_CreateXmlRequest",
    // Certificates, imports and exports.
    "VCERT_FindCert", "VCERT_ImportMem", "VCERT_ExportMem",
    // CMS.
    "VCERT_CmsBlkDetSignMem", "VCERT_CmsBlkAttSignMem", "VCERT_CmsStrDetSignInitMem", "VCERT_CmsStrDetSignUpdateMem",
    "VCERT_CmsStrDetSignFinalMem", "VCERT_CmsStrAttSignInitMem", "VCERT_CmsStrAttSignUpdateMem",
    "VCERT_CmsStrAttSignFinalMem", "VCERT_CmsBlkDetVerifyMem", "VCERT_CmsBlkMsgInfMem"};

struct Scenario {
  Scenario(std::string name, std::string sessionSystem, PageCall pageCall)
      : name(std::move(name)), sessionSystem(std::move(sessionSystem)), pageCall(std::move(pageCall)) {}
  Scenario& failingWith(const std::string& function, Effect effect) {
    effects[function] = effect;
    return *this;
  }
  Scenario& scripted(std::function<void()> fakes) {
    script = std::move(fakes);
    return *this;
  }
  Scenario& after(PageCall earlierCall) {
    before = std::move(earlierCall);
    return *this;
  }
  Scenario& closingItsSession() {
    closesSession = true;
    return *this;
  }

  std::string name;
  std::string sessionSystem;  // of the session the call works on; "" for none
  PageCall pageCall;
  // The exports whose failure does not reject the call, besides
  // VCERT_Uninitialize, whose answer no call examines.
  std::map<std::string, Effect> effects;
  std::function<void()> script = [] {};  // what the call needs of the fakes to succeed
  PageCall before;                       // on the session, before the call
  bool closesSession = false;
};

// One provider call of a scenario's way: the n-th call of an export.
struct ProviderCall {
  const char* file;
  FakeProvider* fake;
  std::string function;
  uint32_t number;
};

Effect EffectOf(const Scenario& scenario, const std::string& function) {
  if (function == "VCERT_Uninitialize") return Effect::Ignored;
  const auto effect = scenario.effects.find(function);
  return effect == scenario.effects.end() ? Effect::Rejects : effect->second;
}

std::string ProviderFailure(const std::string& function) {
  return WideToUtf8(kFailureText) + " ( 0xe0ab0042" + Localized(" ). Функция: ", " ). Function: ") + function;
}

class ProviderFaultSweepTest : public SweepTest {
 protected:
  std::vector<Scenario> scenarios() {
    const std::wstring signedXml = signedDocument();
    const std::string certificate = Base64Encode(kFakePkiDefaultBlock, sizeof kFakePkiDefaultBlock);
    return {
        Scenario("InitSession", "", withoutSession("InitSession", {"GOST", std::wstring()})),
        Scenario("SignString", "GOST", onSession("SignString", {std::wstring(L"текст")})),
        // The read-mode context is closed and opened again for signing.
        Scenario("SignString after reading", "RSA", onSession("SignString", {std::wstring(L"текст")}))
            .after(onSession("GetCertificateInfo")),
        Scenario("SignFile attached", "RSA", onSession("SignFile", {"YWJj", false})),
        Scenario("ImportCertificate", "GOST", onSession("ImportCertificate", {"AQID"})),
        Scenario("ImportCRL", "RSA", onSession("ImportCRL", {"AQID"})),
        Scenario("SetActiveCertificate", "GOST", onSession("SetActiveCertificate", {"AQID"})),
        Scenario("ImportUpdate", "RSA", onSession("ImportUpdate", {"AQID"})),
        Scenario("CreatePKCSRequest", "GOST", onSession("CreatePKCSRequest")),
        Scenario("GetCertificateInfo", "RSA", onSession("GetCertificateInfo")),
        Scenario("GetCertificateExtendedInfo", "GOST", onSession("GetCertificateExtendedInfo")),
        Scenario("SignXML", "GOST", onSession("SignXML", {kDocument})),
        // A signature already there is listed; one the provider cannot read
        // is someone else's.
        Scenario("SignXML over a signature", "RSA", onSession("SignXML", {signedXml}))
            .scripted([] {
              Rsa().setMessageInfo(1, {{std::string("CN=Other"), std::string("01")}});
            })
            .failingWith("VCERT_CmsBlkMsgInfMem", Effect::Ignored),
        Scenario("VerifyXML", "RSA", onSession("VerifyXML", {signedXml}))
            .failingWith("VCERT_CmsBlkDetVerifyMem", Effect::VerificationEntry),
        Scenario("GetProfiles", "", withoutSession("GetProfiles", {"GOST"})),
        Scenario("CreateXmlRequest", "", withoutSession("CreateXmlRequest", {"RSA"})),
        // The trial session on GOST's "My" holds the certificate; RSA has no
        // profile to try after it.
        Scenario("GetDefaultProfile", "", withoutSession("GetDefaultProfile", {certificate}))
            .scripted([] { Rsa().setProfiles({}); })
            .failingWith("VCERT_Initialize", Effect::NoProfileFound)
            .failingWith("VCERT_FindCert", Effect::NoProfileFound),
        Scenario("SignStreamFile detached", "GOST", signStream(true, {"ab", "cd"})),
        Scenario("SignStreamFile attached", "RSA", signStream(false, {"ab", "cd", "ef"})),
        Scenario("CloseSession of a signing session", "GOST", onSession("CloseSession"))
            .after(onSession("SignString", {std::wstring(L"x")}))
            .closingItsSession(),
    };
  }

  // The provider calls the scenario's page call makes when nothing fails,
  // after the session was opened.
  std::vector<ProviderCall> wayOf(const Scenario& scenario) {
    startRow();
    scenario.script();
    const std::string sessionId = openRowSession(scenario.sessionSystem);
    if (scenario.before) scenario.before(sessionId);
    const std::map<FakeProvider*, size_t> before = {{&Gost(), Gost().callLog().size()},
                                                    {&Rsa(), Rsa().callLog().size()}};
    const Outcome outcome = run(scenario.pageCall, sessionId);
    EXPECT_EQ(outcome.failure, "") << "without a failure";

    std::vector<ProviderCall> way;
    for (const auto& [file, fake] : {std::pair("zpki1.dll", &Gost()), std::pair("rpki1.dll", &Rsa())}) {
      const std::vector<std::string> functions = fake->calledFunctions();
      std::map<std::string, uint32_t> counts;
      for (size_t i = 0; i < functions.size(); ++i) {
        const uint32_t number = ++counts[functions[i]];
        if (i >= before.at(fake) && kReleaseFunctions.count(functions[i]) == 0) {
          way.push_back({file, fake, functions[i], number});
        }
      }
    }
    endRow(scenario.closesSession ? "" : sessionId);
    return way;
  }

  void failOne(const Scenario& scenario, const ProviderCall& failing) {
    startRow();
    scenario.script();
    const std::string sessionId = openRowSession(scenario.sessionSystem);
    if (scenario.before) scenario.before(sessionId);
    failing.fake->setErrorText(kFailureCode, std::string(kFailureTextCp1251));
    failing.fake->setResult(failing.function, kFailureCode, OnCall{failing.number});

    const Outcome outcome = run(scenario.pageCall, sessionId);
    switch (EffectOf(scenario, failing.function)) {
      case Effect::Rejects:
        EXPECT_EQ(outcome.failure, ProviderFailure(failing.function));
        break;
      case Effect::Ignored:
        EXPECT_EQ(outcome.failure, "");
        break;
      case Effect::NoProfileFound:
        EXPECT_EQ(outcome.answer, FB::variant(FB::VariantMap{})) << outcome.failure;
        break;
      case Effect::VerificationEntry: {
        const FB::VariantMap entry = {{"Error", static_cast<int32_t>(kFailureCode)}, {"ErrorMessage", kFailureText}};
        EXPECT_EQ(outcome.answer, FB::variant(FB::VariantList{entry})) << outcome.failure;
        break;
      }
    }
    // The failure was the provider's once only: the same call goes through now.
    if (!scenario.closesSession) {
      EXPECT_EQ(run(scenario.pageCall, sessionId).failure, "") << "called again";
    }
    endRow(scenario.closesSession ? "" : sessionId);
  }
};

TEST_F(ProviderFaultSweepTest, EachProviderFailureRejectsOnlyItsCallAndLeavesNothingBehind) {
  std::vector<std::pair<Scenario, std::vector<ProviderCall>>> rows;
  std::set<std::string> swept;
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.name);
    std::vector<ProviderCall> way = wayOf(scenario);
    EXPECT_FALSE(way.empty()) << "reaches no provider";
    for (const ProviderCall& call : way) swept.insert(call.function);
    rows.emplace_back(scenario, std::move(way));
  }
  EXPECT_EQ(swept, kFallibleExports);

  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    SCOPED_TRACE(test_support::LanguageName(language));
    for (const auto& [scenario, way] : rows) {
      for (const ProviderCall& failing : way) {
        SCOPED_TRACE(scenario.name + ": " + failing.file + " " + failing.function + " #" +
                     std::to_string(failing.number));
        failOne(scenario, failing);
      }
    }
  }
}

}  // namespace
}  // namespace sweep
