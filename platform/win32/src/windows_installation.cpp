/*
 * Describes the Windows installation from values in the local machine's registry hive.
 * InstalledWindows loads the hive and asks it for one value after another through Dword and Text,
 * which share FindValue for the lookup. An absent key and an absent value look the same to them,
 * and both leave a default in the result. The names found for product type and processor are then
 * mapped to the Windows constants. Nothing is cached between calls.
 */
#include "windows_installation.h"

#include <optional>
#include <string>

#include "registry.h"

namespace win32_standin {

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kWindowsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Windows";
constexpr wchar_t kProductOptionsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr wchar_t kEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kWorkstationServiceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\LanmanWorkstation";

constexpr DWORD kServiceDisabled = 4;

const RegistryValue* FindValue(const RegistryKey& hive, const wchar_t* key, const wchar_t* name) {
  const RegistryKey* found = hive.findKey(key);
  return found != nullptr ? found->value(name) : nullptr;
}

std::optional<DWORD> Dword(const RegistryKey& hive, const wchar_t* key, const wchar_t* name) {
  const RegistryValue* value = FindValue(hive, key, name);
  return value != nullptr ? value->dword() : std::nullopt;
}

std::optional<std::wstring> Text(const RegistryKey& hive, const wchar_t* key, const wchar_t* name) {
  const RegistryValue* value = FindValue(hive, key, name);
  return value != nullptr ? value->string() : std::nullopt;
}

// ProductOptions' names for the product types.
BYTE ProductType(const std::wstring& name) {
  if (RegistryNamesEqual(name, L"WinNT")) return VER_NT_WORKSTATION;
  if (RegistryNamesEqual(name, L"LanmanNT")) return VER_NT_DOMAIN_CONTROLLER;
  if (RegistryNamesEqual(name, L"ServerNT")) return VER_NT_SERVER;
  // An unrecognised name gives the same 0 as a registry without the value, so callers cannot tell
  // the two apart.
  return 0;
}

// The names PROCESSOR_ARCHITECTURE holds.
WORD ProcessorArchitecture(const std::wstring& name) {
  const struct {
    const wchar_t* name;
    WORD architecture;
  } kArchitectures[] = {
      {L"x86", PROCESSOR_ARCHITECTURE_INTEL}, {L"ARM", PROCESSOR_ARCHITECTURE_ARM},
      {L"IA64", PROCESSOR_ARCHITECTURE_IA64}, {L"AMD64", PROCESSOR_ARCHITECTURE_AMD64},
      {L"ARM64", PROCESSOR_ARCHITECTURE_ARM64},
  };
  for (const auto& known : kArchitectures) {
    // RegistryNamesEqual compares whole names, so "ARM" does not catch "ARM64" whatever the order
    // of the rows.
    if (RegistryNamesEqual(name, known.name)) return known.architecture;
  }
  return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

}  // namespace

WindowsInstallation InstalledWindows() {
  // All lookups below use this one loaded copy, so the fields describe the same state of the
  // registry.
  const RegistryKey hive = LoadHive(Hive::LocalMachine);
  WindowsInstallation windows;
  windows.majorVersion = Dword(hive, kCurrentVersionKey, L"CurrentMajorVersionNumber").value_or(0);
  windows.minorVersion = Dword(hive, kCurrentVersionKey, L"CurrentMinorVersionNumber").value_or(0);
  // The service pack as major * 256 + minor.
  const DWORD servicePack = Dword(hive, kWindowsKey, L"CSDVersion").value_or(0);
  // A CSDVersion of 0x0100 (256) gives service pack 1.0, and 0x0203 gives 2.3. Bits above the low
  // 16 are ignored.
  windows.servicePackMajor = static_cast<WORD>((servicePack >> 8) & 0xFF);
  windows.servicePackMinor = static_cast<WORD>(servicePack & 0xFF);
  if (const auto type = Text(hive, kProductOptionsKey, L"ProductType")) windows.productType = ProductType(*type);
  if (const auto architecture = Text(hive, kEnvironmentKey, L"PROCESSOR_ARCHITECTURE")) {
    windows.processorArchitecture = ProcessorArchitecture(*architecture);
  }
  if (const RegistryKey* service = hive.findKey(kWorkstationServiceKey)) {
    const RegistryValue* start = service->value(L"Start");
    // Without the service's key the flag keeps its default, false. With the key, only a Start
    // value of 4 turns it off: a missing Start counts as running, and so does one whose dword() is
    // empty, since an empty optional differs from any number.
    windows.workstationServiceRuns = start == nullptr || start->dword() != kServiceDisabled;
  }
  return windows;
}

}  // namespace win32_standin
