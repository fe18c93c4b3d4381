// The native-messaging host registered for the Chromium-based browsers and
// for Firefox: each one's manifest beside the library, read with JsonCpp as
// a browser reads it, and each browser's key naming it, written by either
// registration export and removed again by its counterpart.
#include <gtest/gtest.h>
#include <json/json.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/text_conversion.h"
#include "tests/registration/installed_plugin.h"
#include "tests/registration/registry_values.h"

namespace {

#define WIDE_TEXT(text) L"" text
#define WIDE(text) WIDE_TEXT(text)

const std::wstring kHostName = WIDE(NATIVE_HOST_NAME);
#ifdef _WIN32
const std::wstring kHostProgram = L"velk_native_host.exe";
#else
const std::wstring kHostProgram = L"velk_native_host";
#endif

// The browsers that read one manifest: its file, the member that names the
// extension they may start the host for, and their keys' folders.
struct BrowserFamily {
  std::wstring manifestName;
  std::string allowedMember;
  std::string allowedExtension;
  std::vector<std::wstring> folders;
};

const BrowserFamily kFamilies[] = {
    {kHostName + L".json", "allowed_origins", "chrome-extension://" EXTENSION_ID "/",
     {L"Software\\Google\\Chrome\\NativeMessagingHosts", L"Software\\Chromium\\NativeMessagingHosts",
      L"Software\\Microsoft\\Edge\\NativeMessagingHosts"}},
    {kHostName + L".firefox.json", "allowed_extensions", FIREFOX_EXTENSION_ID,
     {L"Software\\Mozilla\\NativeMessagingHosts"}},
};

// The file's JSON, null when it is missing or no JSON.
Json::Value ReadJson(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  Json::Value value;
  std::string errors;
  if (!file || !Json::parseFromStream(builder, file, &value, &errors)) return Json::Value();
  return value;
}

struct RegistrationForm {
  const char* name;
  std::function<HRESULT(const InstalledPlugin&)> registers;
  std::function<HRESULT(const InstalledPlugin&)> unregisters;
};

const RegistrationForm kForms[] = {
    {"DllRegisterServer", [](const InstalledPlugin& plugin) { return plugin.registerServer(); },
     [](const InstalledPlugin& plugin) { return plugin.unregisterServer(); }},
    {"DllInstall", [](const InstalledPlugin& plugin) { return plugin.install(TRUE); },
     [](const InstalledPlugin& plugin) { return plugin.install(FALSE); }},
};

class NativeHostRegistration : public testing::Test {
 protected:
  void TearDown() override { plugin.unregisterServer(); }

  // The file `name` in the library's folder, as the library spells its path.
  std::wstring besideLibrary(const std::wstring& name) const {
    const std::wstring library = plugin.modulePath();
    return library.substr(0, library.find_last_of(L"\\/") + 1) + name;
  }

  void expectRegistered(const BrowserFamily& family) const {
    const std::wstring manifestPath = besideLibrary(family.manifestName);
    for (const std::wstring& folder : family.folders) {
      EXPECT_EQ(TextValue(HKEY_CURRENT_USER, folder + L"\\" + kHostName, nullptr), manifestPath)
          << testing::PrintToString(folder);
    }
    const Json::Value manifest = ReadJson(manifestPath);
    ASSERT_TRUE(manifest.isObject()) << testing::PrintToString(manifestPath);
    std::vector<std::string> members{family.allowedMember, "description", "name", "path", "type"};
    std::sort(members.begin(), members.end());
    EXPECT_EQ(manifest.getMemberNames(), members);
    EXPECT_EQ(manifest["name"], WideToUtf8(kHostName));
    EXPECT_EQ(manifest["description"], "Velk browser plug-in");
    EXPECT_EQ(manifest["path"], WideToUtf8(besideLibrary(kHostProgram)));
    EXPECT_EQ(manifest["type"], "stdio");
    Json::Value allowed(Json::arrayValue);
    allowed.append(family.allowedExtension);
    EXPECT_EQ(manifest[family.allowedMember], allowed);
  }

  InstalledPlugin plugin;
};

TEST_F(NativeHostRegistration, EachFormWritesTheManifestAndPointsEveryBrowserAtItUntilUnregistered) {
  // Another host under a browser's shared folder must survive.
  const std::wstring neighbour = kFamilies[1].folders[0] + L"\\other.host";
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, neighbour));
  for (const RegistrationForm& form : kForms) {
    SCOPED_TRACE(form.name);
    ASSERT_EQ(form.registers(plugin), S_OK);
    ASSERT_EQ(form.registers(plugin), S_OK);
    for (const BrowserFamily& family : kFamilies) expectRegistered(family);

    ASSERT_EQ(form.unregisters(plugin), S_OK);
    EXPECT_EQ(form.unregisters(plugin), S_OK);
    for (const BrowserFamily& family : kFamilies) {
      for (const std::wstring& folder : family.folders) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, folder + L"\\" + kHostName)) << testing::PrintToString(folder);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, folder)) << testing::PrintToString(folder);
      }
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(besideLibrary(family.manifestName))));
    }
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, neighbour));
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, neighbour.c_str());
}

TEST_F(NativeHostRegistration, AManifestThatCannotBeWrittenFailsAndNoBrowserIsPointedAtAny) {
  for (const BrowserFamily& blocked : kFamilies) {
    SCOPED_TRACE(testing::PrintToString(blocked.manifestName));
    // A folder where the manifest goes.
    const std::filesystem::path inTheWay(besideLibrary(blocked.manifestName));
    ASSERT_TRUE(std::filesystem::create_directory(inTheWay));
    EXPECT_EQ(plugin.registerServer(), HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE));
    for (const BrowserFamily& family : kFamilies) {
      for (const std::wstring& folder : family.folders) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, folder + L"\\" + kHostName)) << testing::PrintToString(folder);
      }
    }
    std::filesystem::remove(inTheWay);
    plugin.unregisterServer();
  }
}

}  // namespace
