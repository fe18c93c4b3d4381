// The native-messaging host registered for the Chromium-based browsers: the
// manifest beside the library, read with JsonCpp as a browser reads it, and
// each browser's key naming it, written by either registration export and
// removed again by its counterpart.
#include <gtest/gtest.h>
#include <json/json.h>
#include <windows.h>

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

const std::wstring kBrowserFolders[] = {
    L"Software\\Google\\Chrome\\NativeMessagingHosts",
    L"Software\\Chromium\\NativeMessagingHosts",
    L"Software\\Microsoft\\Edge\\NativeMessagingHosts",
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
  std::wstring manifestPath() const { return besideLibrary(kHostName + L".json"); }

  void expectRegistered() const {
    for (const std::wstring& folder : kBrowserFolders) {
      EXPECT_EQ(TextValue(HKEY_CURRENT_USER, folder + L"\\" + kHostName, nullptr), manifestPath())
          << testing::PrintToString(folder);
    }
    const Json::Value manifest = ReadJson(manifestPath());
    ASSERT_TRUE(manifest.isObject()) << testing::PrintToString(manifestPath());
    EXPECT_EQ(manifest.getMemberNames(),
              (std::vector<std::string>{"allowed_origins", "description", "name", "path", "type"}));
    EXPECT_EQ(manifest["name"], WideToUtf8(kHostName));
    EXPECT_EQ(manifest["description"], "Velk browser plug-in");
    EXPECT_EQ(manifest["path"], WideToUtf8(besideLibrary(kHostProgram)));
    EXPECT_EQ(manifest["type"], "stdio");
    Json::Value origins(Json::arrayValue);
    origins.append("chrome-extension://" EXTENSION_ID "/");
    EXPECT_EQ(manifest["allowed_origins"], origins);
  }

  InstalledPlugin plugin;
};

TEST_F(NativeHostRegistration, EachFormWritesTheManifestAndPointsEveryBrowserAtItUntilUnregistered) {
  // Another host under a browser's shared folder must survive.
  const std::wstring neighbour = kBrowserFolders[0] + L"\\other.host";
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, neighbour));
  for (const RegistrationForm& form : kForms) {
    SCOPED_TRACE(form.name);
    ASSERT_EQ(form.registers(plugin), S_OK);
    ASSERT_EQ(form.registers(plugin), S_OK);
    expectRegistered();

    ASSERT_EQ(form.unregisters(plugin), S_OK);
    EXPECT_EQ(form.unregisters(plugin), S_OK);
    for (const std::wstring& folder : kBrowserFolders) {
      EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, folder + L"\\" + kHostName)) << testing::PrintToString(folder);
      EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, folder)) << testing::PrintToString(folder);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(manifestPath())));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, neighbour));
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, neighbour.c_str());
}

TEST_F(NativeHostRegistration, AManifestThatCannotBeWrittenFailsAndNoBrowserIsPointedAtIt) {
  // A folder where the manifest goes.
  const std::filesystem::path inTheWay(manifestPath());
  ASSERT_TRUE(std::filesystem::create_directory(inTheWay));
  EXPECT_EQ(plugin.registerServer(), HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE));
  for (const std::wstring& folder : kBrowserFolders) {
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, folder + L"\\" + kHostName)) << testing::PrintToString(folder);
  }
  std::filesystem::remove(inTheWay);
}

}  // namespace
