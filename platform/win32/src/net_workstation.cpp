// The workstation query over the machine's registry. Its records are one
// block of the C heap each, names included, so NetApiBufferFree is free().
#include <lm.h>

#include <cstdlib>
#include <new>
#include <optional>

#include "registry_file.h"
#include "windows_installation.h"

namespace {

// The record and the NUL that both its names point at.
struct WorkstationRecord {
  WKSTA_INFO_100 info;
  WCHAR emptyName[1];
};

}  // namespace

extern "C" NET_API_STATUS NET_API_FUNCTION NetWkstaGetInfo(LMSTR serverName, DWORD level, LPBYTE* buffer) {
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  *buffer = nullptr;
  if (serverName != nullptr && serverName[0] != L'\0') return ERROR_BAD_NETPATH;
  if (level != 100) return ERROR_INVALID_LEVEL;
  std::optional<win32_standin::WindowsInstallation> windows;
  try {
    windows = win32_standin::InstalledWindows();
  } catch (const win32_standin::RegistryFileError&) {
    return ERROR_BADDB;
  }
  if (!windows->workstationServiceRuns) return NERR_WkstaNotStarted;

  void* memory = std::malloc(sizeof(WorkstationRecord));
  if (memory == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  auto* record = new (memory) WorkstationRecord{};
  record->info.wki100_platform_id = PLATFORM_ID_NT;
  record->info.wki100_computername = record->emptyName;
  record->info.wki100_langroup = record->emptyName;
  record->info.wki100_ver_major = windows->majorVersion;
  record->info.wki100_ver_minor = windows->minorVersion;
  *buffer = reinterpret_cast<LPBYTE>(&record->info);
  return NERR_Success;
}

extern "C" NET_API_STATUS NET_API_FUNCTION NetApiBufferFree(LPVOID buffer) {
  std::free(buffer);
  return NERR_Success;
}
