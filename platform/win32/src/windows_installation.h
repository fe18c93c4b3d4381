// The Windows installation that the machine's registry describes, read
// afresh on every call (platform/win32/README.md names the values).
#pragma once

#include <windows.h>

namespace win32_standin {

struct WindowsInstallation {
  // Its true version; GetVersionExW tells programs less (sysinfoapi.h).
  DWORD majorVersion = 0;
  DWORD minorVersion = 0;
  WORD servicePackMajor = 0;
  WORD servicePackMinor = 0;
  BYTE productType = 0;  // VER_NT_*; 0 when the registry names none
  WORD processorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  bool workstationServiceRuns = false;
};

// Values the registry lacks keep the defaults above. Throws RegistryFileError.
WindowsInstallation InstalledWindows();

}  // namespace win32_standin
