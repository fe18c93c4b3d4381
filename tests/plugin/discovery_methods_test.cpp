/*
 * Calls the plug-in's discovery methods by name and compares their answers, with fake GOST and RSA
 * providers in place of the real libraries. A test first scripts the fakes (profiles, certificates
 * found, outputs, failure codes for a given call) and the set of installed CSPs, then makes the
 * call and compares the answer or the failure text. The fakes' call logs show which provider
 * functions were reached, so tests that count calls clear the logs after their setup. Sessions
 * opened by a test matter to GetDefaultProfile, which looks at them before it tries installed
 * profiles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/message_language.h"
#include "firebreath/variant_printer.h"
#include "plugin_fixture.h"
#include "provider/crypto_system_library.h"
#include "support/crypto_providers.h"
#include "support/test_certificate.h"

namespace {

using test_support::FakeCertificate;
using test_support::OnCall;

// Failure texts follow the locale of the process, so the tests state both and compare with the one
// in force.
std::string Localized(const char* russian, const char* english) { return IsRussianLocale() ? russian : english; }

std::string Base64Of(const std::vector<uint8_t>& bytes) {
  return Base64Encode(bytes.data(), static_cast<int32_t>(bytes.size()));
}
// Goes through a byte vector, so zero bytes inside the string are encoded like the others.
std::string Base64Of(const std::string& bytes) { return Base64Of(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

const std::string kDefaultBlock(std::begin(kFakePkiDefaultBlock), std::end(kFakePkiDefaultBlock));

// The other fields keep the fake's defaults; GetDefaultProfile is tested on the block alone.
FakeCertificate WithBlock(const std::string& block) {
  FakeCertificate certificate;
  certificate.block = block;
  return certificate;
}

// The answer GetDefaultProfile gives when it finds the certificate; when nothing matches, the map
// is empty instead.
FB::variant Profile(const char* system, const std::wstring& name) {
  return FB::VariantMap{{"System", std::string(system)}, {"Profile", name}};
}

// All three members are present in each expected answer. An element the XML lacks is an empty
// string, not a missing member.
FB::variant Request(const char* cspId, const char* keyName, const char* publicKey) {
  return FB::VariantMap{{"CSPId", std::string(cspId)}, {"KeyName", std::string(keyName)},
                        {"PublicKey", std::string(publicKey)}};
}

// Not wrapped in Localized: this text is expected in Russian under either locale.
const char kNoValidataCsp[] = "На ПК не установлено СКЗИ «Валидата CSP»";

class DiscoveryMethodsTest : public PluginTest {
 protected:
  // Called after a test's setup, so that the logs hold only what the call under test does.
  void clearCallLogs() {
    Gost().clearCallLog();
    Rsa().clearCallLog();
  }
  // Opens the session only. The tests call GetCertificateInfo on the id when the session should
  // also hold its certificate.
  std::string openSession(const std::string& cryptoType, const std::wstring& profile) {
    return call("InitSession", {cryptoType, profile}).convert_cast<std::string>();
  }
};

TEST_F(DiscoveryMethodsTest, CryptoSystemsAreTheLibrariesThatLoad) {
  const FB::variant both = FB::VariantList{"GOST", "RSA"};
  // The extra arguments must not change the answer.
  EXPECT_EQ(call("GetCryptoSystems", {"ignored", 1}), both);
  // Only loading counts: GOST is listed without its CSP too.
  test_support::SetCryptoProviders({});
  EXPECT_EQ(call("GetCryptoSystems"), both);
  // Empty logs show that listing the systems calls no provider function.
  EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
  EXPECT_EQ(Rsa().callLog(), std::vector<std::string>());
}

#ifndef _WIN32
// Takes a provider library's file away for a while. The stand-in only:
// Windows still answers a module that it has loaded when asked for its path.
class LibraryAway {
 public:
  // m_away is built from m_file, so m_file must stay declared first.
  explicit LibraryAway(const test_support::FakeProvider& fake)
      : m_file(fake.installedFile()), m_away(m_file.string() + ".away") {
    std::filesystem::rename(m_file, m_away);
  }
  // Puts the file back when the scope ends, also when an exception leaves it, so later tests find
  // the library again.
  ~LibraryAway() { std::filesystem::rename(m_away, m_file); }
  LibraryAway(const LibraryAway&) = delete;
  LibraryAway& operator=(const LibraryAway&) = delete;

 private:
  std::filesystem::path m_file;
  std::filesystem::path m_away;
};

TEST_F(DiscoveryMethodsTest, MissingLibrariesAreLeftOut) {
  // Made before the files are moved and used both while RSA is away and after it is back.
  const std::string rsaCertificate = Base64Of(test_support::CertificateWithKey(test_support::kRsaKeyAlgorithm));
  {
    const LibraryAway gost(Gost());
    EXPECT_EQ(call("GetCryptoSystems"), FB::variant(FB::VariantList{"RSA"}));
    // From here to the end of the block both libraries are gone. They return in reverse order, RSA
    // first.
    const LibraryAway rsa(Rsa());
    EXPECT_EQ(call("GetCryptoSystems"), FB::variant(FB::VariantList{}));
    // No profile is listed, so none is tried.
    EXPECT_EQ(call("GetDefaultProfile", {Base64Of(kDefaultBlock)}), FB::variant(FB::VariantMap{}));
    EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
    EXPECT_EQ(Rsa().callLog(), std::vector<std::string>());
    // The process keeps a library once loaded: let go of, it is looked for again.
    g_rsaLibrary.unload();
    EXPECT_EQ(call("CheckInstalledCryptographyTypeCompliesTo", {rsaCertificate}), FB::variant(false));
  }
  // The files are back and nothing else was reset, so the earlier failed search must not have been
  // remembered.
  EXPECT_EQ(call("CheckInstalledCryptographyTypeCompliesTo", {rsaCertificate}), FB::variant(true));
}
#endif

TEST_F(DiscoveryMethodsTest, ProfilesAreTheProvidersInItsOrder) {
  Gost().setProfiles({"My", "\xC4\xE5\xEC\xEE"});  // "Демо" in Windows-1251
  // The fake hands out Windows-1251 bytes, and the plug-in has to answer wide strings in the same
  // order.
  EXPECT_EQ(call("GetProfiles", {"GOST"}), FB::variant(FB::VariantList{std::wstring(L"My"), std::wstring(L"Демо")}));
  Rsa().setProfiles({});
  EXPECT_EQ(call("GetProfiles", {"RSA"}), FB::variant(FB::VariantList{}));

  Rsa().setResult("VCERT_QueryRegistryProfile", 0xE0000002, OnCall{2});  // the empty list was call 1
  // A code other than the one ending the list must surface as a failure rather than pass for an
  // empty list. The message joins the provider's text, the code in lower-case hex and the name of
  // the function.
  EXPECT_EQ(failureOf("GetProfiles", {"RSA"}), "Fake provider error 0xE0000002 ( 0xe0000002" +
                                                   Localized(" ). Функция: ", " ). Function: ") +
                                                   "VCERT_QueryRegistryProfile");
}

// The name is checked with the CSP installed, so the failure for gost in lower case can only come
// from the name. Without the CSP GOST fails and RSA still works.
TEST_F(DiscoveryMethodsTest, ProviderObjectsNeedAKnownCryptoSystemAndItsCsp) {
  const std::string unknown = Localized("Неизвестный тип криптосистемы: gost.Возможные типы : GOST, RSA",
                                        "Unknown the cryptographic algorithm.gostThe valuable algorithms are GOST, RSA");
  for (const char* method : {"GetProfiles", "CreateXmlRequest"}) {
    SCOPED_TRACE(method);
    test_support::SetCryptoProviders({test_support::kValidataCsp});
    EXPECT_EQ(failureOf(method, {"gost"}), unknown);
    test_support::SetCryptoProviders({});
    EXPECT_EQ(failureOf(method, {"GOST"}), kNoValidataCsp);
    EXPECT_NO_THROW(call(method, {"RSA"}));
  }
}

TEST_F(DiscoveryMethodsTest, CreatedRequestIsReadLikeAGivenOne) {
  EXPECT_EQ(call("CreateXmlRequest", {"GOST"}), Request("1", "fake-key", "AAECAw=="));
  // The request parameters are checked in the fake's log, since the answer does not show them.
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CreateXmlRequest"), "value=0x20 flags=0x80 requestValue=28"));

  // Calls are counted for each fake separately, so the GOST call above does not use up RSA's
  // first. The blanks around k must survive.
  Rsa().setOutput("VCERT_CreateXmlRequest", std::string("<pkiUser><KeyName> k </KeyName></pkiUser>"), OnCall{1});
  EXPECT_EQ(call("CreateXmlRequest", {"RSA"}), Request("", " k ", ""));
  // No output at all counts as a request with three empty fields, whereas the cut-off markup in
  // the third call is a failure.
  Rsa().setOutput("VCERT_CreateXmlRequest", std::nullopt, OnCall{2});
  EXPECT_EQ(call("CreateXmlRequest", {"RSA"}), Request("", "", ""));
  Rsa().setOutput("VCERT_CreateXmlRequest", std::string("<pkiUser><CSPId>"), OnCall{3});
  EXPECT_EQ(failureOf("CreateXmlRequest", {"RSA"}), "<unspecified file>(1): unexpected end of data");
}

// Elements count only under a pkiUser root, so the same CSPId inside request is passed over.
// Blanks inside an element are kept, the order of elements does not matter, and an empty text
// gives three empty fields.
TEST_F(DiscoveryMethodsTest, GivenRequestGivesItsThreeFields) {
  const struct {
    const char* text;
    FB::variant fields;
  } cases[] = {
      {"", Request("", "", "")},
      {"<request><CSPId>1</CSPId></request>", Request("", "", "")},
      {"<pkiUser><CSPId> 1 </CSPId><PublicKey>AAEC</PublicKey></pkiUser>", Request(" 1 ", "", "AAEC")},
      {"<?xml version=\"1.0\"?>\n<pkiUser><KeyName>Ключ №1</KeyName><CSPId>80</CSPId></pkiUser>",
       Request("80", "Ключ №1", "")},
  };
  for (const auto& c : cases) EXPECT_EQ(call("GetXmlRequest", {c.text}), c.fields) << c.text;
  EXPECT_EQ(failureOf("GetXmlRequest", {"no markup"}), "<unspecified file>(1): expected <");
  EXPECT_EQ(failureOf("GetXmlRequest", {"<pkiUser>\n<CSPId>1</CSPId>\n"}),
            "<unspecified file>(3): unexpected end of data");
  EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
  EXPECT_EQ(Rsa().callLog(), std::vector<std::string>());
}

// Each certificate is checked with and without the CSP. The first two algorithms comply either
// way, while the other three depend on the CSP.
TEST_F(DiscoveryMethodsTest, CertificateKeyChoosesTheCryptoSystemToCheck) {
  const struct {
    const char* keyAlgorithm;
    bool withCsp;
    bool withoutCsp;
  } cases[] = {
      {test_support::kRsaKeyAlgorithm, true, true},
      {"1.2.840.113549.1.1.10", true, true},
      {test_support::kGost2001KeyAlgorithm, true, false},
      {"1.2.643.2.21", true, false},
      {test_support::kGost2012KeyAlgorithm, true, false},
  };
  for (const auto& c : cases) {
    const std::string certificate = Base64Of(test_support::CertificateWithKey(c.keyAlgorithm));
    test_support::SetCryptoProviders({test_support::kValidataCsp});
    EXPECT_EQ(call("CheckInstalledCryptographyTypeCompliesTo", {certificate}), FB::variant(c.withCsp))
        << c.keyAlgorithm;
    test_support::SetCryptoProviders({});
    EXPECT_EQ(call("CheckInstalledCryptographyTypeCompliesTo", {certificate}), FB::variant(c.withoutCsp))
        << c.keyAlgorithm;
  }
}

TEST_F(DiscoveryMethodsTest, CertificateThatNamesNoKnownKeyFails) {
  const struct {
    std::string argument;
    std::string failure;
  } cases[] = {
      {Base64Of(test_support::CertificateWithKey(test_support::kEcKeyAlgorithm)),
       Localized("Неизветный алгоритм 1.2.840.10045.2.1", "Unknown cryptographic algorithm1.2.840.10045.2.1")},
      {Base64Of(test_support::CertificateWithKey("1.2.643.7.1.2.1")),
       Localized("Неизветный алгоритм 1.2.643.7.1.2.1", "Unknown cryptographic algorithm1.2.643.7.1.2.1")},
      {"AQID", Localized("Ошибка раскодирования сертификата", "Decoding error of certificate")},
      {"", Localized("Ошибка раскодирования сертификата", "Decoding error of certificate")},
      {"AQI", Localized("Ошибка раскодирования", "Decoding error")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf("CheckInstalledCryptographyTypeCompliesTo", {c.argument}), c.failure) << c.argument;
  }
}

TEST_F(DiscoveryMethodsTest, OpenSessionHoldingTheCertificateAnswersAtOnce) {
  const std::string other = std::string("\x30\x03\x02\x01\x02", 5);
  // Both fakes draw the same ids in step: a first GOST id, given up again,
  // keeps the RSA session's id apart from the GOST ones.
  call("CloseSession", {openSession("GOST", L"")});
  // GetCertificateInfo makes the session load its certificate. Without it the session would have
  // nothing to compare with the block asked for.
  call("GetCertificateInfo", {openSession("GOST", L"")});
  call("GetCertificateInfo", {openSession("GOST", L"Второй")});
  // Must come before the RSA session loads its certificate, which is then the only one holding
  // this block.
  Rsa().setFindResult({WithBlock(other)});
  call("GetCertificateInfo", {openSession("RSA", L"Ключ")});
  clearCallLogs();

  // Both GOST sessions hold the default block, and the answer expected is the one opened first,
  // whose profile name is empty.
  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(kDefaultBlock)}), Profile("GOST", L""));
  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(other)}), Profile("RSA", L"Ключ"));
  EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
  EXPECT_EQ(Rsa().callLog(), std::vector<std::string>());
  EXPECT_EQ(failureOf("GetDefaultProfile", {"AQI"}), Localized("Ошибка раскодирования", "Decoding error"));
}

// GOST fails on opening. RSA then fails on My at its first VCERT_FindCert, finds the default
// certificate under Mine, which does not match, and finds the wanted one under the third profile.
TEST_F(DiscoveryMethodsTest, InstalledProfilesAreTriedInOrderPassingOverFailures) {
  const std::string wanted = std::string("\x30\x03\x02\x01\x07", 5);
  Gost().setResult("VCERT_Initialize", 0xE0000003);
  Rsa().setProfiles({"My", "Mine", "\xC2\xF2\xEE\xF0\xEE\xE9"});  // "Второй"
  Rsa().setResult("VCERT_FindCert", 0xE0000004, OnCall{1});
  Rsa().setFindResult({WithBlock(wanted)}, OnCall{3});

  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(wanted)}), Profile("RSA", L"Второй"));
  // Contexts must be closed after a failure as well as after a match.
  EXPECT_EQ(Gost().openContexts(), 0u);
  EXPECT_EQ(Rsa().openContexts(), 0u);
  // One read context for each profile tried.
  EXPECT_EQ(CallsOf(Rsa(), "VCERT_Initialize").size(), 3u);

  // Nothing holds it: the answer has no members.
  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(std::string("\x05\x00", 2))}), FB::variant(FB::VariantMap{}));
  // No bytes match only a certificate of no bytes.
  Gost().reset();
  Gost().setFindResult({WithBlock("")});
  EXPECT_EQ(call("GetDefaultProfile", {""}), Profile("GOST", L"My"));
}

// Neither session has a certificate to show: one never asked for it, the other failed to get it.
// Both are on My, and that profile must still be tried rather than passed over as already seen.
TEST_F(DiscoveryMethodsTest, SessionThatShowedNoCertificateIsTriedAgain) {
  const std::string neverOpened = openSession("GOST", L"My");
  const std::string failedToLoad = openSession("GOST", L"My");
  Gost().setResult("VCERT_FindCert", 0xE0000005, OnCall{1});
  EXPECT_FALSE(failureOf("GetCertificateInfo", {failedToLoad}).empty());
  clearCallLogs();

  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(kDefaultBlock)}), Profile("GOST", L"My"));
  // One look-up in all: the profile is read once, not once for each session.
  EXPECT_EQ(CallsOf(Gost(), "VCERT_FindCert").size(), 1u);
  // The table is as it was.
  EXPECT_EQ(call("CloseSession", {neverOpened}), FB::variant(true));
  EXPECT_EQ(call("CloseSession", {failedToLoad}), FB::variant(true));
}

// Open sessions are asked first, so a loaded GOST session answers even with the CSP gone. When
// none matches, the search reaches GOST before RSA and stops at the missing CSP, although RSA
// holds the wanted certificate.
TEST_F(DiscoveryMethodsTest, GostWithoutItsCspEndsTheSearchUnlessASessionAnswers) {
  const std::string wanted = std::string("\x30\x03\x02\x01\x07", 5);
  call("GetCertificateInfo", {openSession("GOST", L"My")});
  test_support::SetCryptoProviders({});
  clearCallLogs();
  EXPECT_EQ(call("GetDefaultProfile", {Base64Of(kDefaultBlock)}), Profile("GOST", L"My"));
  Rsa().setFindResult({WithBlock(wanted)});
  EXPECT_EQ(failureOf("GetDefaultProfile", {Base64Of(wanted)}), kNoValidataCsp);
  // An empty log shows that the search never got as far as RSA.
  EXPECT_EQ(Rsa().callLog(), std::vector<std::string>());
}

// A profile name says nothing across crypto systems: an open session passes
// over its own crypto system's profile of that name only.
TEST_F(DiscoveryMethodsTest, OpenSessionPassesOverOnlyItsOwnProfile) {
  const std::string wanted = std::string("\x30\x03\x02\x01\x07", 5);
  const struct {
    const char* sessionSystem;
    const char* otherSystem;
  } rows[] = {{"GOST", "RSA"}, {"RSA", "GOST"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sessionSystem);
    // Resets both fakes, so certificates and profiles set in the first row do not reach the
    // second.
    Gost().reset();
    Rsa().reset();
    test_support::FakeProvider& own = std::string(row.sessionSystem) == "GOST" ? Gost() : Rsa();
    test_support::FakeProvider& other = &own == &Gost() ? Rsa() : Gost();
    own.setProfiles({"Shared"});
    other.setProfiles({"Shared"});
    const std::string id = openSession(row.sessionSystem, L"Shared");
    call("GetCertificateInfo", {id});
    // Only the other system gets the wanted certificate; the session has already loaded its own,
    // which does not match.
    other.setFindResult({WithBlock(wanted)});
    clearCallLogs();

    EXPECT_EQ(call("GetDefaultProfile", {Base64Of(wanted)}), Profile(row.otherSystem, L"Shared"));
    // The session has shown what Shared holds in its own system, so that profile is not opened
    // again, while the other system's profile of the same name is opened once.
    EXPECT_EQ(CallsOf(own, "VCERT_Initialize").size(), 0u);
    EXPECT_EQ(CallsOf(other, "VCERT_Initialize").size(), 1u);
    // The next row must start without this session, which would otherwise join its search.
    call("CloseSession", {id});
  }
}

}  // namespace
