#include <gtest/gtest.h>
#include <lm.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/local_machine_hive.h"
#include "support/temporary_machine.h"

namespace {

using test_support::WindowsDescription;
using test_support::WriteLocalMachineHive;

struct Version {
  DWORD major;
  DWORD minor;
  bool operator==(const Version& other) const { return major == other.major && minor == other.minor; }
};

void PrintTo(const Version& version, std::ostream* out) { *out << version.major << "." << version.minor; }

OSVERSIONINFOEXW ReportedVersion() {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  EXPECT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
  return info;
}

struct NetApiBufferFreer {
  void operator()(void* buffer) const { NetApiBufferFree(buffer); }
};

class SystemVersion : public testing::Test {
 protected:
  TemporaryMachine machine;
};

TEST_F(SystemVersion, ProgramsAreToldTheVersionAsWithoutAManifest) {
  const struct {
    WindowsDescription windows;
    Version reported;
  } cases[] = {
      {{5, 1}, {5, 1}}, {{6, 1}, {6, 1}}, {{6, 2}, {6, 2}}, {{6, 3}, {6, 2}}, {{10, 0}, {6, 2}}, {{6, 4}, {6, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(Version{c.windows.major, c.windows.minor}));
    WriteLocalMachineHive(test_support::WindowsSections(c.windows));
    const OSVERSIONINFOEXW info = ReportedVersion();
    EXPECT_EQ((Version{info.dwMajorVersion, info.dwMinorVersion}), c.reported);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  }
}

TEST_F(SystemVersion, ServicePackProductTypeAndProcessorComeFromTheRegistry) {
  const struct {
    WindowsDescription windows;
    WORD servicePackMajor;
    WORD servicePackMinor;
    BYTE productType;
    WORD architecture;
  } cases[] = {
      {{6, 1, "WinNT", 0x100, "AMD64"}, 1, 0, VER_NT_WORKSTATION, PROCESSOR_ARCHITECTURE_AMD64},
      {{6, 0, "ServerNT", 0x201, "x86"}, 2, 1, VER_NT_SERVER, PROCESSOR_ARCHITECTURE_INTEL},
      {{6, 0, "lanmannt", 0, "arm64"}, 0, 0, VER_NT_DOMAIN_CONTROLLER, PROCESSOR_ARCHITECTURE_ARM64},
      {{6, 0, "Home", 0, "MIPS"}, 0, 0, 0, PROCESSOR_ARCHITECTURE_UNKNOWN},
      {{6, 0, nullptr, 0, nullptr}, 0, 0, 0, PROCESSOR_ARCHITECTURE_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows.architecture ? c.windows.architecture : "no architecture");
    WriteLocalMachineHive(test_support::WindowsSections(c.windows));
    const OSVERSIONINFOEXW info = ReportedVersion();
    EXPECT_EQ(info.wServicePackMajor, c.servicePackMajor);
    EXPECT_EQ(info.wServicePackMinor, c.servicePackMinor);
    EXPECT_EQ(info.wProductType, c.productType);
    SYSTEM_INFO system;
    std::memset(&system, 0xAB, sizeof system);
    GetNativeSystemInfo(&system);
    EXPECT_EQ(system.wProcessorArchitecture, c.architecture);
    EXPECT_EQ(system.dwNumberOfProcessors, 0u);
  }
}

TEST_F(SystemVersion, RecordSizeChoosesTheRecord) {
  WriteLocalMachineHive(test_support::WindowsSections({6, 1, "WinNT", 0x100}));
  OSVERSIONINFOW plain = {};
  plain.dwOSVersionInfoSize = sizeof plain;
  EXPECT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ((Version{plain.dwMajorVersion, plain.dwMinorVersion}), (Version{6, 1}));

  OSVERSIONINFOEXW wrong = {};
  wrong.dwOSVersionInfoSize = sizeof wrong - 1;
  wrong.dwMajorVersion = 99;
  EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&wrong)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wrong.dwMajorVersion, 99u);

  test_support::WriteLocalMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\n");
  OSVERSIONINFOEXW unreadable = {};
  unreadable.dwOSVersionInfoSize = sizeof unreadable;
  EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&unreadable)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
}

TEST_F(SystemVersion, VerifyVersionInfoComparesTheTrueVersion) {
  WriteLocalMachineHive(test_support::WindowsSections({6, 3, "WinNT", 0x100}));
  const auto verify = [](DWORD field, BYTE condition, const OSVERSIONINFOEXW& wanted) {
    SetLastError(ERROR_SUCCESS);
    OSVERSIONINFOEXW copy = wanted;
    const BOOL result = VerifyVersionInfoW(&copy, field, VerSetConditionMask(0, field, condition));
    return result ? std::string("yes") : std::to_string(GetLastError());
  };
  OSVERSIONINFOEXW minor3 = {};
  minor3.dwOSVersionInfoSize = sizeof minor3;
  minor3.dwMinorVersion = 3;
  OSVERSIONINFOEXW major10 = minor3;
  major10.dwMajorVersion = 10;
  OSVERSIONINFOEXW server = minor3;
  server.wProductType = VER_NT_SERVER;
  OSVERSIONINFOEXW servicePack1 = minor3;
  servicePack1.wServicePackMajor = 1;
  const std::string failed = std::to_string(ERROR_OLD_WIN_VERSION);
  const std::string invalid = std::to_string(ERROR_INVALID_PARAMETER);

  EXPECT_EQ(verify(VER_MINORVERSION, VER_EQUAL, minor3), "yes");
  EXPECT_EQ(verify(VER_MINORVERSION, VER_GREATER, minor3), failed);
  EXPECT_EQ(verify(VER_MINORVERSION, VER_GREATER_EQUAL, minor3), "yes");
  EXPECT_EQ(verify(VER_MAJORVERSION, VER_LESS, major10), "yes");
  EXPECT_EQ(verify(VER_MAJORVERSION, VER_LESS_EQUAL, minor3), failed);  // 6 <= 0
  EXPECT_EQ(verify(VER_PRODUCT_TYPE, VER_EQUAL, server), failed);
  EXPECT_EQ(verify(VER_SERVICEPACKMAJOR, VER_EQUAL, servicePack1), "yes");
  // What the stand-in does not compare, and a field without a condition.
  EXPECT_EQ(verify(VER_BUILDNUMBER, VER_EQUAL, minor3), invalid);
  EXPECT_EQ(verify(VER_MINORVERSION, VER_AND, minor3), invalid);
  EXPECT_EQ(verify(0, VER_EQUAL, minor3), invalid);
  OSVERSIONINFOEXW copy = minor3;
  EXPECT_FALSE(VerifyVersionInfoW(&copy, VER_MINORVERSION | VER_MAJORVERSION,
                                  VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Every field tested must hold.
  ULONGLONG both = VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL);
  VER_SET_CONDITION(both, VER_MAJORVERSION, VER_EQUAL);
  copy = major10;
  EXPECT_FALSE(VerifyVersionInfoW(&copy, VER_MINORVERSION | VER_MAJORVERSION, both));
  copy.dwMajorVersion = 6;
  EXPECT_TRUE(VerifyVersionInfoW(&copy, VER_MINORVERSION | VER_MAJORVERSION, both));
}

TEST_F(SystemVersion, ConditionMaskKeepsOneConditionPerField) {
  ULONGLONG mask = VerSetConditionMask(0, VER_MINORVERSION, VER_GREATER);
  mask = VerSetConditionMask(mask, VER_PRODUCT_TYPE, VER_LESS);
  EXPECT_EQ(VerSetConditionMask(mask, VER_MINORVERSION, VER_EQUAL),
            VerSetConditionMask(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_LESS), VER_MINORVERSION, VER_EQUAL));
  EXPECT_EQ(VerSetConditionMask(mask, 0, VER_EQUAL), mask);
}

TEST_F(SystemVersion, WorkstationServiceReportsTheTrueVersion) {
  WriteLocalMachineHive(test_support::WindowsSections({10, 0}));
  LPBYTE buffer = nullptr;
  ASSERT_EQ(NetWkstaGetInfo(nullptr, 100, &buffer), static_cast<NET_API_STATUS>(NERR_Success));
  const std::unique_ptr<void, NetApiBufferFreer> owned(buffer);
  const auto* info = reinterpret_cast<const WKSTA_INFO_100*>(buffer);
  EXPECT_EQ((Version{info->wki100_ver_major, info->wki100_ver_minor}), (Version{10, 0}));
  EXPECT_EQ(info->wki100_platform_id, static_cast<DWORD>(PLATFORM_ID_NT));
  EXPECT_EQ(std::wstring(info->wki100_computername), L"");
  EXPECT_EQ(std::wstring(info->wki100_langroup), L"");
}

TEST_F(SystemVersion, WorkstationServiceFailures) {
  WCHAR remote[] = L"\\\\elsewhere";
  WCHAR local[] = L"";
  const struct {
    const char* what;
    std::string hive;
    LMSTR server;
    DWORD level;
    NET_API_STATUS status;
  } cases[] = {
      {"disabled", test_support::WindowsSections({10, 0, "WinNT", 0, "AMD64", false}), nullptr, 100,
       NERR_WkstaNotStarted},
      {"not installed", "", nullptr, 100, NERR_WkstaNotStarted},
      {"unreadable registry", "[HKEY_LOCAL_MACHINE\\SOFTWARE\n", nullptr, 100, ERROR_BADDB},
      {"another level", test_support::WindowsSections({10, 0}), nullptr, 101, ERROR_INVALID_LEVEL},
      {"another computer", test_support::WindowsSections({10, 0}), remote, 100, ERROR_BAD_NETPATH},
      {"the empty name is this computer", test_support::WindowsSections({10, 0}), local, 100, NERR_Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLocalMachineHive(c.hive);
    LPBYTE buffer = reinterpret_cast<LPBYTE>(&machine);
    EXPECT_EQ(NetWkstaGetInfo(c.server, c.level, &buffer), c.status);
    const std::unique_ptr<void, NetApiBufferFreer> owned(c.status == NERR_Success ? buffer : nullptr);
    if (c.status != NERR_Success) {
      EXPECT_EQ(buffer, nullptr);
    }
  }
}

}  // namespace
