// The environment report. On Linux the stand-in's registry describes the
// machine, so every edition is reachable; under Wine the report runs on
// Wine's own Windows and CryptoAPI, and only the shape of the edition is
// known.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/system_directory.h"
#include "common/text_conversion.h"
#include "firebreath/variant_printer.h"
#include "platform/pki/fake/fake_pki_version.h"
#include "plugin/velk_browser_plugin_api.h"
#include "plugin_fixture.h"
#include "probe_texts.h"
#include "support/crypto_providers.h"
#include "support/expect_failure.h"
#include "support/installed_file.h"
#include "support/user_language.h"

#ifndef _WIN32
#include "support/local_machine_hive.h"
#endif

namespace {

using test_support::CryptoProvider;
using test_support::InstalledFile;
using test_support::Language;

// A version answer: (major << 16 | minor, build), little-endian.
std::vector<uint8_t> VersionAnswer(uint32_t first, uint32_t second, size_t size = 8) {
  // The 0xEE filler stays in the bytes past the eighth, so a reader that took in more than the two
  // numbers would show it. A size below 8 cuts the second number short. VersionAnswer(5 << 16 | 3,
  // 1234) gives 03 00 05 00 D2 04 00 00.
  std::vector<uint8_t> bytes(size, 0xEE);
  for (size_t i = 0; i < 4 && i < size; ++i) bytes[i] = static_cast<uint8_t>(first >> (8 * i));
  for (size_t i = 0; i < 4 && i + 4 < size; ++i) bytes[i + 4] = static_cast<uint8_t>(second >> (8 * i));
  return bytes;
}

// The edition texts the report knows, the empty one for versions it does not.
const std::vector<std::string> kEditions = {
    "Windows 10 Server", "Windows 10", "Windows Server 2012 R2", "Windows 8.1", "Windows Server 2012",
    "Windows 8", "Windows Server 2008 R2", "Windows 7", "Windows Server 2008", "Windows Vista",
    "Windows XP x64", "Windows Server 2003", "Windows XP", "Windows 2000", "unknown", ""};

// A failed ASSERT_TRUE leaves only this helper, so the calling test still runs its remaining
// checks.
void ExpectEditionShape(const std::string& text) {
  std::smatch parts;
  // The edition group is lazy so that a service pack falls to the second group: "Windows 7 Service
  // Pack 1 64bit" splits into "Windows 7" and " Service Pack 1". A greedy group would swallow
  // both, and the lookup below would fail. The empty edition passes as " 64bit".
  ASSERT_TRUE(std::regex_match(text, parts, std::regex("(.*?)( Service Pack [1-9][0-9]*)? 64bit"))) << text;
  EXPECT_NE(std::find(kEditions.begin(), kEditions.end(), parts[1].str()), kEditions.end()) << text;
}

std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8); }

// The Win32 stand-in's codes and texts for a library without resources and
// for a value not found.
const char kNoResourcesError[] = "1812( The specified image file did not contain a resource section.\r\n )";
const char kNotFoundError[] = "1813( The specified resource type cannot be found in the image file.\r\n )";

// The tests reach the report in two ways: through call, as a page gets it, and through report(),
// for the single steps that are not page methods.
class EnvironmentReportTest : public PluginTest {
 protected:
  void TearDown() override {
    // Leave the machine as the fixture set it for the next test.
    test_support::SetCryptoProviders({test_support::kValidataCsp});
    PluginTest::TearDown();
  }

  // The cast's own pointer is gone when this returns, so the reference holds only while api keeps
  // the object alive.
  VelkBrowserPluginAPI& report() { return *std::dynamic_pointer_cast<VelkBrowserPluginAPI>(api); }

  // Registers `providers`; on Linux the machine is then a Windows 7 SP1
  // workstation.
  void useProviders(const std::vector<CryptoProvider>& providers) {
#ifdef _WIN32
    test_support::SetCryptoProviders(providers);
#else
    // The fourth value sets the service pack in its second byte: 0x100 gives pack 1, as 0x200 and
    // 0x300 give 2 and 3 in the edition test.
    test_support::WriteLocalMachineHive(test_support::WindowsSections({6, 1, "WinNT", 0x100}) +
                                        test_support::CryptoProviderSections(providers));
#endif
  }
};

TEST_F(EnvironmentReportTest, ReportsTheSixKeys) {
  useProviders({{L"Validata CSP", 80, VersionAnswer(5 << 16 | 3, 1234)}});
  const FB::VariantMap reported = call("GetInformationEnv").convert_cast<FB::VariantMap>();

  // The map iterates its keys sorted, so the expected list is alphabetical and a new key has to go
  // in at its sorted place.
  std::vector<std::string> keys;
  for (const auto& entry : reported) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"gost", "m_csp", "plugin", "pluginbit", "rsa", "system"}));
  const std::wstring fakeVersion = Wide(FAKE_PKI_PRODUCT_VERSION);
  EXPECT_EQ(reported.at("gost"), FB::variant(fakeVersion));
  EXPECT_EQ(reported.at("rsa"), FB::variant(fakeVersion));
  EXPECT_EQ(reported.at("m_csp"), FB::variant(std::wstring(L"5.3.1234")));
  EXPECT_EQ(reported.at("plugin"), FB::variant(std::wstring(L"1.4.0.3")));
  EXPECT_EQ(reported.at("pluginbit"), FB::variant(std::wstring(L"64")));
  const std::string system = reported.at("system").convert_cast<std::string>();
  ExpectEditionShape(system);
#ifndef _WIN32
  EXPECT_EQ(system, "Windows 7 Service Pack 1 64bit");
#endif
}

TEST_F(EnvironmentReportTest, CspVersionOfTheFirstValidataProviderThatAnswers) {
  // A provider counts when its name contains "Validata" in exactly this case, and the first one
  // with a usable answer wins; one that gives none is passed over. An answer is usable from 8
  // bytes, enough for both numbers, up to 20, and only its first 8 are read: the 20-byte row still
  // gives 1.0.9. The first number splits into halves, so 1 << 16 | 2 with 3 gives 1.2.3, and
  // 0xFFFFFFFF gives 65535.65535, not -1. With no usable answer the version is empty, which is not
  // a failure.
  const struct {
    const char* what;
    std::vector<CryptoProvider> providers;
    std::wstring expected;
  } cases[] = {
      {"none registered", {}, L""},
      {"one that answers nothing", {test_support::kValidataCsp}, L""},
      {"the second answers", {{L"Validata A", 80}, {L"Validata B", 80, VersionAnswer(1 << 16 | 2, 3)}}, L"1.2.3"},
      {"both answer",
       {{L"Validata A", 80, VersionAnswer(1 << 16, 1)}, {L"Validata B", 80, VersionAnswer(2 << 16, 2)}},
       L"1.0.1"},
      {"the name anywhere", {{L"CSP of Validata Ltd", 75, VersionAnswer(4 << 16 | 1, 7)}}, L"4.1.7"},
      {"the name in another case", {{L"VALIDATA CSP", 80, VersionAnswer(4 << 16 | 1, 7)}}, L""},
      {"another provider", {{L"Ardel CSP", 80, VersionAnswer(4 << 16 | 1, 7)}}, L""},
      {"numbers unsigned", {{L"Validata CSP", 80, VersionAnswer(0xFFFFFFFF, 0xFFFFFFFF)}},
       L"65535.65535.4294967295"},
      {"the answer filling the buffer", {{L"Validata CSP", 80, VersionAnswer(1 << 16, 9, 20)}}, L"1.0.9"},
      {"an answer too long", {{L"Validata CSP", 80, VersionAnswer(1 << 16, 9, 21)}}, L""},
      {"an answer too short for two numbers", {{L"Validata CSP", 80, VersionAnswer(1 << 16, 9, 7)}}, L""},
      {"an empty answer", {{L"Validata CSP", 80, std::vector<uint8_t>()}}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useProviders(c.providers);
    // One plug-in object answers for all the rows, so the providers have to be looked up on each
    // call; a version kept from an earlier row would fail a later one.
    EXPECT_EQ(report().getCspVersion(), c.expected);
  }
}

// The report's walk ends at the first failure, so a list that fails at
// every index ends it at once.
TEST_F(EnvironmentReportTest, UnreadableProviderListLeavesTheCspVersionEmpty) {
  const test_support::UnreadableCryptoProviders unreadable;
  EXPECT_EQ(report().getCspVersion(), L"");
}

// Three outcomes do not throw: a version, an empty text for a file that is missing or no library,
// and a localized message, given as if it were the version, for a library whose translation list
// is empty. The next test covers those that throw.
TEST_F(EnvironmentReportTest, ProductVersionOfEachKindOfLibrary) {
  const InstalledFile fake(L"report_fake.dll", Gost().installedFile());
  const InstalledFile twoLanguages(L"report_two_languages.dll", VERSION_PROBE_WITH_TWO_LANGUAGES_FILE);
  const InstalledFile text(L"report_text.dll", InstalledFile::Text{"not a library"});
  EXPECT_EQ(report().getFileProductVersion(fake.windowsPath().c_str()), Wide(FAKE_PKI_PRODUCT_VERSION));
  // The first translation's strings, not the first strings.
  EXPECT_EQ(report().getFileProductVersion(twoLanguages.windowsPath().c_str()), Wide(PROBE_RUSSIAN_PRODUCT_VERSION));
  EXPECT_EQ(report().getFileProductVersion(text.windowsPath().c_str()), L"");
  EXPECT_EQ(report().getFileProductVersion((GetSystemDirectoryPath() + L"report_missing.dll").c_str()), L"");

  const InstalledFile empty(L"report_empty_translations.dll", VERSION_PROBE_WITH_EMPTY_TRANSLATIONS_FILE);
  for (Language language : {Language::Russian, Language::English}) {
    // A language that UseLanguage turns down is skipped, not failed, so a run may have checked
    // only one of the two.
    if (!test_support::UseLanguage(language)) continue;
    EXPECT_EQ(report().getFileProductVersion(empty.windowsPath().c_str()),
              Wide(test_support::InLanguage(language, "информация о файле не найдена",
                                            "Cannot find Information about file")));
  }
}

TEST_F(EnvironmentReportTest, UnreadableVersionInformationNamesTheFailedQuery) {
  // The place is part of the expected text, line number included, so these rows and the provider
  // test further down must change along with the numbers in the message.
  const struct {
    const char* file;
    const char* place;
    const char* standInError;  // the Win32 stand-in's code and text
  } cases[] = {
      {VERSION_PROBE_WITHOUT_RESOURCES_FILE, " Line 48 : GetFileVersionInfoSize", kNoResourcesError},
      {VERSION_PROBE_WITHOUT_TRANSLATIONS_FILE, " Line 57 : VerQueryValue", kNotFoundError},
      {VERSION_PROBE_WITHOUT_PRODUCT_VERSION_FILE, " Line 64 : VerQueryValue", kNotFoundError},
  };
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.place);
      // Every row installs its probe under the same name, so the object has to end with its row,
      // before the next one is made.
      const InstalledFile library(L"report_probe.dll", c.file);
      const std::string text = FailureText([&] { report().getFileProductVersion(library.windowsPath().c_str()); });
      // The code and the system's text for it, then the place.
      std::smatch parts;
      const std::string error = test_support::InLanguage(language, "Ошибка", "Error");
      // The system's text is matched with [\s\S] because it holds a line break, which a dot does
      // not match. Its group is optional and takes one space after the closing parenthesis; the
      // next space is matched outside the groups, so the place is captured without its leading
      // space and gets it back in the comparison.
      const std::regex shape(" " + error + " ([0-9]+)(\\( [\\s\\S]* \\) )? (.*)");
      ASSERT_TRUE(std::regex_match(text, parts, shape)) << text;
      EXPECT_NE(parts[1].str(), "2");
      EXPECT_EQ(" " + parts[3].str(), c.place);
#ifndef _WIN32
      EXPECT_EQ(text, " " + error + " " + c.standInError + " " + c.place);
#endif
    }
  }
}

#ifndef _WIN32

// Renames a provider library aside for a test, and back.
class LibraryAside {
 public:
  // A rename that fails throws from the constructor; the destructor then does not run, and there
  // is nothing to move back.
  explicit LibraryAside(const wchar_t* name)
      : m_file(test_support::HostSystemDirectory() / name), m_aside(m_file.string() + ".aside") {
    std::filesystem::rename(m_file, m_aside);
  }
  ~LibraryAside() { std::filesystem::rename(m_aside, m_file); }
  // A copy would move the file back a second time, when the one set aside is already gone.
  LibraryAside(const LibraryAside&) = delete;
  LibraryAside& operator=(const LibraryAside&) = delete;

 private:
  // The order of these two members matters: m_aside is built from m_file, and members are
  // initialized in the order of their declaration.
  std::filesystem::path m_file;
  std::filesystem::path m_aside;
};

TEST_F(EnvironmentReportTest, MissingProviderLibraryLeavesItsKeyEmpty) {
  const LibraryAside gost(L"zpki1.dll");
  const FB::VariantMap reported = call("GetInformationEnv").convert_cast<FB::VariantMap>();
  // The key stays in the map with an empty text, so a page can tell an absent provider without
  // handling a failure, and the other provider is still reported.
  EXPECT_EQ(reported.at("gost"), FB::variant(std::wstring()));
  EXPECT_EQ(reported.at("rsa"), FB::variant(Wide(FAKE_PKI_PRODUCT_VERSION)));
}

TEST_F(EnvironmentReportTest, ProviderLibraryWithoutVersionFailsTheWholeReport) {
  // The loaded fake stays in memory; the file the version is read from is not it.
  const LibraryAside rsa(L"rpki1.dll");
  // Declared after the LibraryAside, this is destroyed first, so the probe is done with before the
  // real library returns to the same path. In the other order the probe itself would be moved
  // aside.
  const InstalledFile bare(L"rpki1.dll", VERSION_PROBE_WITHOUT_RESOURCES_FILE);
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    EXPECT_EQ(failureOf("GetInformationEnv"), std::string(" ") + test_support::InLanguage(language, "Ошибка", "Error") +
                                                  " " + kNoResourcesError + "  Line 48 : GetFileVersionInfoSize");
  }
}

TEST_F(EnvironmentReportTest, EditionFromTheVersionWindowsReports) {
  using test_support::WindowsDescription;
  // The values are major, minor, product type, service pack, processor and whether the workstation
  // service answers; those left out keep their defaults. The product type parts workstation from
  // server, and LanmanNT counts as a server. Only at 5.2 does the processor matter: WinNT on AMD64
  // is XP x64, on x86 Server 2003. 4.0 is called unknown, while 6.4, 7.0, 11.0 and 5.3 have no
  // name and leave just the suffix. That suffix is 64bit even in the x86 row.
  const struct {
    WindowsDescription windows;
    const char* expected;
  } cases[] = {
      {{10, 0, "WinNT"}, "Windows 10 64bit"},
      {{10, 0, "ServerNT"}, "Windows 10 Server 64bit"},
      {{10, 0, "LanmanNT"}, "Windows 10 Server 64bit"},
      {{6, 3, "WinNT"}, "Windows 8.1 64bit"},
      {{6, 3, "ServerNT"}, "Windows Server 2012 R2 64bit"},
      {{6, 2, "WinNT"}, "Windows 8 64bit"},
      {{6, 2, "ServerNT"}, "Windows Server 2012 64bit"},
      {{6, 1, "WinNT", 0x100}, "Windows 7 Service Pack 1 64bit"},
      {{6, 1, "ServerNT"}, "Windows Server 2008 R2 64bit"},
      {{6, 0, "WinNT", 0x200}, "Windows Vista Service Pack 2 64bit"},
      {{6, 0, "ServerNT"}, "Windows Server 2008 64bit"},
      {{5, 2, "WinNT", 0, "AMD64"}, "Windows XP x64 64bit"},
      {{5, 2, "WinNT", 0, "x86"}, "Windows Server 2003 64bit"},
      {{5, 2, "ServerNT", 0, "AMD64"}, "Windows Server 2003 64bit"},
      {{5, 1, "WinNT", 0x300}, "Windows XP Service Pack 3 64bit"},
      {{5, 0, "ServerNT"}, "Windows 2000 64bit"},
      {{4, 0, "WinNT"}, "unknown 64bit"},
      {{6, 4, "WinNT"}, " 64bit"},
      {{7, 0, "WinNT"}, " 64bit"},
      {{11, 0, "WinNT"}, " 64bit"},
      {{5, 3, "WinNT"}, " 64bit"},
      {{6, 4, "WinNT", 0x100}, " Service Pack 1 64bit"},
      // Without the workstation service, the version Windows tells programs
      // (6.2 for all later ones), 6.3 confirmed by asking for it.
      {{6, 3, "WinNT", 0, "AMD64", false}, "Windows 8.1 64bit"},
      {{6, 3, "ServerNT", 0, "AMD64", false}, "Windows Server 2012 R2 64bit"},
      {{10, 0, "WinNT", 0, "AMD64", false}, "Windows 8 64bit"},
      {{6, 1, "WinNT", 0x100, "AMD64", false}, "Windows 7 Service Pack 1 64bit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The version is read anew on each call, as the same plug-in object has to follow every
    // rewritten hive.
    test_support::WriteLocalMachineHive(test_support::WindowsSections(c.windows));
    EXPECT_EQ(report().getWindowsVersionName(), c.expected);
  }
}

TEST_F(EnvironmentReportTest, WorkstationVersionOnlyWhenTheServiceAnswers) {
  // Neither value is a version used here, so finding both unchanged shows that a refused query
  // leaves its output arguments alone.
  uint32_t major = 77;
  uint32_t minor = 88;
  test_support::WriteLocalMachineHive(test_support::WindowsSections({6, 3, "WinNT", 0, "AMD64", false}));
  EXPECT_FALSE(report().getWorkstationVersion(major, minor));
  EXPECT_EQ(major, 77u);
  EXPECT_EQ(minor, 88u);
  test_support::WriteLocalMachineHive(test_support::WindowsSections({6, 3}));
  EXPECT_TRUE(report().getWorkstationVersion(major, minor));
  EXPECT_EQ(major, 6u);
  EXPECT_EQ(minor, 3u);
}

TEST_F(EnvironmentReportTest, CspNamedInRussian) {
  // The Cyrillic spelling of the name counts as well as the Latin one; 3 << 16 | 6 with 7021 gives
  // 3.6.7021.
  useProviders({{L"Валидата CSP", 80, VersionAnswer(3 << 16 | 6, 7021)}});
  EXPECT_EQ(report().getCspVersion(), L"3.6.7021");
}

#endif

}  // namespace
