// The plug-in library's registration, read back with the registry
// functions: what it writes, that a second registration changes nothing,
// and that unregistration removes all of it but the shared parent keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library_exports.h"
#include "plugin/resources/registration_ids.h"
#include "tests/registration/installed_plugin.h"
#include "tests/registration/registry_values.h"

namespace {

// Adjacent literals are joined and the L prefix applies to the whole, so WIDE turns a narrow
// literal from a macro into wide text: L"" "ab" becomes L"ab". It works for string literals only.
#define WIDE_TEXT(text) L"" text
#define WIDE(text) WIDE_TEXT(text)

const std::wstring kClassId = WIDE(VELK_PLUGIN_CLASS_ID);
const std::wstring kExtKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext";
const std::wstring kClassKey = L"CLSID\\" + kClassId;
const std::wstring kMimeKey = L"MIME\\Database\\Content Type\\application/x-velkbrowserplugin";
const std::wstring kPreApprovedKey = kExtKey + L"\\PreApproved\\" + kClassId;
const std::wstring kStatsKey = kExtKey + L"\\Stats\\" + kClassId;
const std::wstring kAllowedDomainsKey = kStatsKey + L"\\iexplore\\AllowedDomains";
const std::wstring kPluginEntryKey = L"Software\\MozillaPlugins\\" WIDE(VELK_PLUGIN_ENTRY_ID);
const std::wstring kTypeLibraryId = WIDE(VELK_PLUGIN_TYPE_LIBRARY_ID);
const std::wstring kTypeLibraryKey = L"TypeLib\\" + kTypeLibraryId;

// The interfaces of the type library, each registered with its name.
const std::pair<std::wstring, std::wstring> kInterfaces[] = {
    {L"Interface\\" WIDE(VELK_PLUGIN_CONTROL_INTERFACE_ID), L"IFBControl"},
    {L"Interface\\" WIDE(VELK_PLUGIN_SCRIPT_OBJECT_INTERFACE_ID), L"IFBComJavascriptObject"},
    {L"Interface\\" WIDE(VELK_PLUGIN_EVENT_SOURCE_INTERFACE_ID), L"IFBComEventSource"},
};

struct ExpectedText {
  HKEY root;
  std::wstring path;
  const wchar_t* name;  // nullptr: the default value
  std::wstring text;
};

class PluginRegistration : public testing::Test {
 protected:
  void SetUp() override { SetAllowedDomains(""); }
  void TearDown() override {
    plugin.unregisterServer();
    SetAllowedDomains("");
  }

  static void SetAllowedDomains(const char* domains) {
#ifdef _WIN32
    // An empty text removes the variable here, while setenv keeps it with an empty value.
    _putenv_s("FB_ALLOWED_DOMAINS", domains);
#else
    setenv("FB_ALLOWED_DOMAINS", domains, 1);
#endif
  }

  std::vector<ExpectedText> expectedTexts() const {
    std::vector<ExpectedText> texts = scriptTexts();
#ifdef _WIN32
    // Only the Windows build carries a type library.
    texts.push_back({HKEY_CLASSES_ROOT, kTypeLibraryKey + L"\\1.0", nullptr, L"VelkBrowserPlugin 1.0 Type Library"});
    texts.push_back({HKEY_CLASSES_ROOT, kTypeLibraryKey + L"\\1.0\\0\\win64", nullptr, plugin.modulePath()});
    for (const auto& [key, name] : kInterfaces) {
      texts.push_back({HKEY_CLASSES_ROOT, key, nullptr, name});
      texts.push_back({HKEY_CLASSES_ROOT, key + L"\\TypeLib", nullptr, kTypeLibraryId});
    }
#endif
    return texts;
  }

  // What the registration scripts write.
  std::vector<ExpectedText> scriptTexts() const {
    const std::wstring appId = WIDE(VELK_PLUGIN_APPLICATION_ID);
    const HKEY classes = HKEY_CLASSES_ROOT;
    const HKEY user = HKEY_CURRENT_USER;
    return {
        {classes, L"AppID\\" + appId, nullptr, L"FireBreathWin"},
        {classes, L"AppID\\npVelkBrowserPlugin.dll", L"AppID", appId},
        {classes, L"Velk.VelkBrowserPlugin.1", nullptr, L"Velk Browser Plugin"},
        {classes, L"Velk.VelkBrowserPlugin.1\\CLSID", nullptr, kClassId},
        {classes, L"Velk.VelkBrowserPlugin", nullptr, L"Velk Browser Plugin"},
        {classes, L"Velk.VelkBrowserPlugin\\CLSID", nullptr, kClassId},
        {classes, L"Velk.VelkBrowserPlugin\\CurVer", nullptr, L"Velk.VelkBrowserPlugin.1"},
        {classes, kClassKey, nullptr, L"Velk Browser Plugin"},
        {classes, kClassKey, L"AppID", appId},
        {classes, kClassKey + L"\\ProgID", nullptr, L"Velk.VelkBrowserPlugin.1"},
        {classes, kClassKey + L"\\VersionIndependentProgID", nullptr, L"Velk.VelkBrowserPlugin"},
        {classes, kClassKey + L"\\InprocServer32", nullptr, plugin.modulePath()},
        {classes, kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {classes, kClassKey + L"\\MiscStatus", nullptr, L"0"},
        {classes, kClassKey + L"\\MiscStatus\\1", nullptr, L"131473"},
        {classes, kClassKey + L"\\TypeLib", nullptr, kTypeLibraryId},
        {classes, kClassKey + L"\\Version", nullptr, L"1"},
        {classes, kMimeKey, nullptr, L"Velk Browser Plugin"},
        {classes, kMimeKey, L"Extension", L""},
        {classes, kMimeKey, L"CLSID", kClassId},
        {user, kPluginEntryKey, L"Path", plugin.modulePath()},
        {user, kPluginEntryKey, L"FireWyrm", L"true"},
        {user, kPluginEntryKey, L"Description", L"Velk Browser Plugin"},
        {user, kPluginEntryKey, L"ProductName", L"Velk Browser Plugin"},
        {user, kPluginEntryKey, L"Vendor", WIDE(VELK_MAKER_NAME)},
        {user, kPluginEntryKey, L"Version", L"1.3.0.0"},
    };
  }

  InstalledPlugin plugin;
};

TEST_F(PluginRegistration, WritesTheControlTheMimeTypeAndThePluginEntryOnce) {
  ASSERT_EQ(plugin.registerServer(), S_OK);
  ASSERT_EQ(plugin.registerServer(), S_OK);
  for (const ExpectedText& expected : expectedTexts()) {
    EXPECT_EQ(TextValue(expected.root, expected.path, expected.name), expected.text)
        << testing::PrintToString(expected.path) << " " << testing::PrintToString(expected.name ? expected.name : L"@");
  }
  const std::vector<std::wstring> classSubkeys{L"Control", L"InprocServer32", L"MiscStatus", L"ProgID",
                                               L"Programmable", L"TypeLib", L"Version", L"VersionIndependentProgID"};
  EXPECT_EQ(SortedSubkeyNames(HKEY_CLASSES_ROOT, kClassKey), classSubkeys);
  EXPECT_TRUE(SubkeyNames(HKEY_CLASSES_ROOT, kClassKey + L"\\Control").empty());
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kPreApprovedKey));
  EXPECT_EQ(DwordValue(HKEY_CURRENT_USER, kStatsKey + L"\\iexplore", L"Count"), DWORD{0});
  // No site is pre-approved unless the installer names it.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kAllowedDomainsKey));
  EXPECT_TRUE(SubkeyNames(HKEY_CURRENT_USER, kAllowedDomainsKey).empty());
  EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER, kPluginEntryKey + L"\\MimeTypes"),
            std::vector<std::wstring>{L"application/x-velkbrowserplugin"});
}

TEST_F(PluginRegistration, UnregistrationKeepsOnlyTheSharedParents) {
  // A neighbour under a shared parent must survive.
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, L"Software\\MozillaPlugins\\other.example/Other"));
  ASSERT_EQ(plugin.registerServer(), S_OK);
  ASSERT_EQ(plugin.unregisterServer(), S_OK);
  // Nothing left to remove is no failure.
  EXPECT_EQ(plugin.unregisterServer(), S_OK);

  std::vector<std::pair<HKEY, std::wstring>> removed = {
      {HKEY_CLASSES_ROOT, L"AppID\\" WIDE(VELK_PLUGIN_APPLICATION_ID)},
      {HKEY_CLASSES_ROOT, L"AppID\\npVelkBrowserPlugin.dll"},
      {HKEY_CLASSES_ROOT, L"Velk.VelkBrowserPlugin.1"},
      {HKEY_CLASSES_ROOT, L"Velk.VelkBrowserPlugin"},
      {HKEY_CLASSES_ROOT, kClassKey},
      {HKEY_CLASSES_ROOT, kMimeKey},
      {HKEY_CURRENT_USER, kPreApprovedKey},
      {HKEY_CURRENT_USER, kStatsKey},
      {HKEY_CURRENT_USER, kPluginEntryKey},
      {HKEY_CLASSES_ROOT, kTypeLibraryKey},
  };
  for (const auto& [key, name] : kInterfaces) removed.emplace_back(HKEY_CLASSES_ROOT, key);
  for (const auto& [root, path] : removed) EXPECT_FALSE(KeyExists(root, path)) << testing::PrintToString(path);
  const std::pair<HKEY, std::wstring> kept[] = {
      {HKEY_CLASSES_ROOT, L"AppID"},
      {HKEY_CLASSES_ROOT, L"CLSID"},
      {HKEY_CLASSES_ROOT, L"MIME\\Database\\Content Type"},
      {HKEY_CURRENT_USER, kExtKey + L"\\PreApproved"},
      {HKEY_CURRENT_USER, kExtKey + L"\\Stats"},
      {HKEY_CURRENT_USER, L"Software\\MozillaPlugins\\other.example/Other"},
  };
  for (const auto& [root, path] : kept) EXPECT_TRUE(KeyExists(root, path)) << testing::PrintToString(path);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\MozillaPlugins\\other.example/Other");
}

TEST_F(PluginRegistration, InstallerNamesTheAllowedDomains) {
  SetAllowedDomains("intranet.example;;sign.example");
  ASSERT_EQ(plugin.install(TRUE), S_OK);
  EXPECT_EQ(SortedSubkeyNames(HKEY_CURRENT_USER, kAllowedDomainsKey),
            (std::vector<std::wstring>{L"intranet.example", L"sign.example"}));
  ASSERT_EQ(plugin.install(FALSE), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kStatsKey));
}

}  // namespace
