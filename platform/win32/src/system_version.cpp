// The Windows version and processor, as the machine's registry describes
// them.
#include <windows.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "failure.h"
#include "registry_file.h"
#include "windows_installation.h"

using win32_standin::FailWith;
using win32_standin::WindowsInstallation;

namespace {

// Turns an unreadable registry into nullopt, so that RegistryFileError does not escape through the
// extern "C" functions. Two of them then report ERROR_BADDB; GetNativeSystemInfo answers an
// unknown architecture.
std::optional<WindowsInstallation> ReadInstallation() {
  try {
    return win32_standin::InstalledWindows();
  } catch (const win32_standin::RegistryFileError&) {
    return std::nullopt;
  }
}

// The fields VerifyVersionInfoW compares, in the order of their bits, which
// is also the order of their conditions in a condition mask.
constexpr DWORD kMaskFields[] = {VER_MINORVERSION, VER_MAJORVERSION, VER_BUILDNUMBER,      VER_PLATFORMID,
                                 VER_SERVICEPACKMINOR, VER_SERVICEPACKMAJOR, VER_SUITENAME, VER_PRODUCT_TYPE};
// A field's place in kMaskFields times three is the position of its condition, so reordering the
// table would change the meaning of the masks callers pass in.
constexpr int kConditionBits = 3;
constexpr ULONGLONG kConditionMask = (1u << kConditionBits) - 1;

// Shifts the field's three bits down and cuts off the rest. For the mask 0x18 and index 1
// (VER_MAJORVERSION), 0x18 >> 3 is 3, which is VER_GREATER_EQUAL.
BYTE ConditionOf(DWORDLONG conditionMask, int fieldIndex) {
  return static_cast<BYTE>((conditionMask >> (fieldIndex * kConditionBits)) & kConditionMask);
}

// The machine's value and the asked one of a field; nullopt for the fields
// the stand-in does not compare.
std::optional<std::pair<DWORD, DWORD>> FieldValues(DWORD field, const WindowsInstallation& machine,
                                                   const OSVERSIONINFOEXW& asked) {
  switch (field) {
    case VER_MINORVERSION:
      return std::make_pair(machine.minorVersion, asked.dwMinorVersion);
    case VER_MAJORVERSION:
      return std::make_pair(machine.majorVersion, asked.dwMajorVersion);
    case VER_SERVICEPACKMINOR:
      return std::make_pair(DWORD{machine.servicePackMinor}, DWORD{asked.wServicePackMinor});
    case VER_SERVICEPACKMAJOR:
      return std::make_pair(DWORD{machine.servicePackMajor}, DWORD{asked.wServicePackMajor});
    case VER_PRODUCT_TYPE:
      return std::make_pair(DWORD{machine.productType}, DWORD{asked.wProductType});
    // Build number, platform and suite end here, and VerifyVersionInfoW then refuses the whole
    // call with ERROR_INVALID_PARAMETER.
    default:
      return std::nullopt;
  }
}

// The machine's value stands on the left, so VER_GREATER_EQUAL holds when the machine has at least
// what was asked. A condition of 0, as left by a field that VerSetConditionMask was not called
// for, gives nullopt rather than false.
std::optional<bool> Compare(DWORD actual, BYTE condition, DWORD wanted) {
  switch (condition) {
    case VER_EQUAL:
      return actual == wanted;
    case VER_GREATER:
      return actual > wanted;
    case VER_GREATER_EQUAL:
      return actual >= wanted;
    case VER_LESS:
      return actual < wanted;
    case VER_LESS_EQUAL:
      return actual <= wanted;
    default:
      return std::nullopt;
  }
}

}  // namespace

extern "C" BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW versionInformation) {
  if (versionInformation == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const DWORD size = versionInformation->dwOSVersionInfoSize;
  // The size tells which of the two structures the caller allocated. It is checked before anything
  // is written, because the memset below clears that many bytes.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  const std::optional<WindowsInstallation> windows = ReadInstallation();
  if (!windows) return FailWith(ERROR_BADDB);

  std::memset(versionInformation, 0, size);
  // The memset has wiped the caller's size, so it is put back from the saved copy. Fields not set
  // below, the build number among them, stay zero.
  versionInformation->dwOSVersionInfoSize = size;
  versionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // Since Windows 8.1 a program is told 6.2 unless its manifest names the
  // later versions; the plug-in lives in a browser whose manifest it cannot
  // count on.
  const bool afterWindows8 = windows->majorVersion > 6 || (windows->majorVersion == 6 && windows->minorVersion > 2);
  // Both numbers must follow the same flag, or a mixed version would come out: 10.0 and 6.3 are
  // both told as 6.2, while 6.1 stays 6.1.
  versionInformation->dwMajorVersion = afterWindows8 ? 6 : windows->majorVersion;
  versionInformation->dwMinorVersion = afterWindows8 ? 2 : windows->minorVersion;
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* extended = reinterpret_cast<OSVERSIONINFOEXW*>(versionInformation);
    extended->wServicePackMajor = windows->servicePackMajor;
    extended->wServicePackMinor = windows->servicePackMinor;
    extended->wProductType = windows->productType;
  }
  return TRUE;
}

// Callers chain calls, passing the returned mask to the next one. A field's old bits are cleared
// before the new ones go in, so a later call for the same field replaces its condition. Starting
// from 0, VER_MAJORVERSION with VER_GREATER_EQUAL gives 3 << 3, or 0x18.
extern "C" ULONGLONG WINAPI VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  for (int index = 0; index < static_cast<int>(std::size(kMaskFields)); ++index) {
    if ((typeMask & kMaskFields[index]) == 0) continue;
    const int shift = index * kConditionBits;
    conditionMask = (conditionMask & ~(kConditionMask << shift)) | ((condition & kConditionMask) << shift);
  }
  return conditionMask;
}

extern "C" BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW versionInfo, DWORD typeMask, DWORDLONG conditionMask) {
  if (versionInfo == nullptr || typeMask == 0) return FailWith(ERROR_INVALID_PARAMETER);
  const std::optional<WindowsInstallation> windows = ReadInstallation();
  if (!windows) return FailWith(ERROR_BADDB);

  // Starts with the requested bits and loses those the loop recognises. Whatever is left names no
  // known field and fails the call after the loop.
  DWORD unchecked = typeMask;
  bool matches = true;
  for (int index = 0; index < static_cast<int>(std::size(kMaskFields)); ++index) {
    const DWORD field = kMaskFields[index];
    if ((typeMask & field) == 0) continue;
    unchecked &= ~field;
    const auto values = FieldValues(field, *windows, *versionInfo);
    const auto result = values ? Compare(values->first, ConditionOf(conditionMask, index), values->second)
                               : std::nullopt;
    if (!result) return FailWith(ERROR_INVALID_PARAMETER);
    // A mismatch does not end the loop, so a later field that cannot be compared still yields
    // ERROR_INVALID_PARAMETER instead of ERROR_OLD_WIN_VERSION.
    matches = matches && *result;
  }
  if (unchecked != 0) return FailWith(ERROR_INVALID_PARAMETER);
  return matches ? TRUE : FailWith(ERROR_OLD_WIN_VERSION);
}

// The function has no result to report failure with, so an unreadable registry shows as
// PROCESSOR_ARCHITECTURE_UNKNOWN. The other members of the structure are zero in either case.
extern "C" void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO systemInfo) {
  if (systemInfo == nullptr) return;
  std::memset(systemInfo, 0, sizeof *systemInfo);
  const std::optional<WindowsInstallation> windows = ReadInstallation();
  systemInfo->wProcessorArchitecture = windows ? windows->processorArchitecture : PROCESSOR_ARCHITECTURE_UNKNOWN;
}
