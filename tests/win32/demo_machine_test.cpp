// The build's own demo machine, as the build leaves it: a 64-bit Windows 10
// workstation with the Validata CSP and both OpenSSL provider libraries, on
// which the plug-in library is registered for the local host's sites.
#include <gtest/gtest.h>
#include <lm.h>
#include <wincrypt.h>
#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "plugin/resources/registration_ids.h"

namespace {

class DemoMachine : public testing::Test {
 protected:
  // These tests set up no temporary machine, so a root inherited from the environment would make
  // them look at something other than the demo machine.
  void SetUp() override { unsetenv("WIN32_STANDIN_ROOT"); }
};

TEST_F(DemoMachine, IsAWindows10Workstation) {
  LPBYTE buffer = nullptr;
  // ASSERT, because the buffer is read next and would still be null after a failure.
  ASSERT_EQ(NetWkstaGetInfo(nullptr, 100, &buffer), static_cast<NET_API_STATUS>(NERR_Success));
  const auto* info = reinterpret_cast<const WKSTA_INFO_100*>(buffer);
  EXPECT_EQ(info->wki100_ver_major, 10u);
  EXPECT_EQ(info->wki100_ver_minor, 0u);
  // The call allocated the buffer, so it is freed here, after the last read through info.
  NetApiBufferFree(buffer);

  OSVERSIONINFOEXW version = {};
  // The size tells GetVersionExW that the longer structure was passed; without it wProductType
  // would not be filled in.
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version)));
  EXPECT_EQ(version.wProductType, VER_NT_WORKSTATION);
  SYSTEM_INFO system = {};
  GetNativeSystemInfo(&system);
  EXPECT_EQ(system.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
}

TEST_F(DemoMachine, HasTheValidataCspWithItsVersion) {
  HCRYPTPROV provider = 0;
  ASSERT_TRUE(CryptAcquireContextW(&provider, nullptr, L"Validata CSP", 80, CRYPT_VERIFYCONTEXT)) << GetLastError();
  BYTE answer[20];
  DWORD size = sizeof answer;
  ASSERT_TRUE(CryptGetProvParam(provider, 138, answer, &size, 0));
  // Only the bytes the call reported are compared, since the rest of the 20-byte buffer is
  // uninitialized.
  EXPECT_EQ(std::vector<BYTE>(answer, answer + size), (std::vector<BYTE>{0x06, 0, 0x03, 0, 0x6d, 0x1b, 0, 0}));
  CryptReleaseContext(provider, 0);
}

TEST_F(DemoMachine, ProviderLibrariesCarryTheirProductVersions) {
  for (const auto& library : {std::pair{L"zpki1.dll", L"2.8.0.104"}, std::pair{L"rpki1.dll", L"2.8.0.105"}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(library.first)));
    const std::wstring path = std::wstring(L"C:\\Windows\\System32\\") + library.first;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    // Zero is the failure answer of the size query, and a vector of that size would give the next
    // call no buffer to fill.
    ASSERT_NE(size, 0u) << GetLastError();
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    LPVOID text = nullptr;
    UINT length = 0;
    // The table name joins language 0419 and code page 04e3, which is 1251 in decimal. The
    // returned pointer leads into info, so info must outlive its use.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041904e3\\ProductVersion", &text, &length));
    // Building the string without the length stops at the NUL, so the expected versions are
    // written without one.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), library.second);
  }
}

TEST_F(DemoMachine, AllowsThePluginOnTheLocalHostsSites) {
  const std::wstring allowedDomains =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\" VELK_PLUGIN_CLASS_ID L"\\iexplore\\AllowedDomains";
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, allowedDomains.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
  const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> key(opened, &RegCloseKey);
  std::vector<std::wstring> domains;
  wchar_t name[256];
  DWORD length = 256;
  for (DWORD index = 0;
       RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++index, length = 256) {
    domains.emplace_back(name, length);
  }
  std::sort(domains.begin(), domains.end());
  EXPECT_EQ(domains, (std::vector<std::wstring>{L"127.0.0.1", L"localhost"}));
}

}  // namespace
