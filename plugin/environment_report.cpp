// GetInformationEnv: what the environment offers the page, read afresh from
// Windows and the providers on every call.
#include <windows.h>
#include <lm.h>
#include <wincrypt.h>
#include <winver.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "common/text_conversion.h"
#include "plugin/velk_browser_plugin_api.h"

namespace {

// Page scripts tell the failures of the version query apart by the line
// numbers in their texts, so these stay fixed.
constexpr int kSizeQueryLine = 48;
constexpr int kInfoQueryLine = 51;
constexpr int kTranslationQueryLine = 57;
constexpr int kProductVersionQueryLine = 64;

constexpr DWORD kCspVersionParameter = 138;
// More room than is read: ProviderVersion uses the first 8 bytes of the answer.
constexpr DWORD kCspVersionCapacity = 20;

// CryptEnumProvidersW counts the name buffer in bytes of UTF-16, whatever
// the width of WCHAR.
constexpr DWORD kProviderNameUnits = 256;

// Owns an acquired provider handle and releases it at the end of its scope. Copying is forbidden
// because two owners would release the same handle twice.
class ProviderContext {
 public:
  explicit ProviderContext(HCRYPTPROV handle) : m_handle(handle) {}
  ~ProviderContext() { CryptReleaseContext(m_handle, 0); }
  ProviderContext(const ProviderContext&) = delete;
  ProviderContext& operator=(const ProviderContext&) = delete;

  HCRYPTPROV get() const { return m_handle; }

 private:
  HCRYPTPROV m_handle;
};

// NetWkstaGetInfo allocates its answer itself, and such buffers must go back through
// NetApiBufferFree.
struct NetApiBufferFreer {
  void operator()(void* buffer) const { NetApiBufferFree(buffer); }
};

// Anything but VER_NT_WORKSTATION counts as a server, including the 0 that stays when the product
// type could not be read.
bool IsWorkstation(BYTE productType) { return productType == VER_NT_WORKSTATION; }

// The edition's name, or empty for a version no row knows.
std::string EditionName(DWORD major, DWORD minor, BYTE productType, WORD architecture) {
  const bool workstation = IsWorkstation(productType);
  // The minor number is not looked at here, unlike for 6 and 5.
  if (major == 10) return workstation ? "Windows 10" : "Windows 10 Server";
  if (major == 6) {
    switch (minor) {
      case 3:
        return workstation ? "Windows 8.1" : "Windows Server 2012 R2";
      case 2:
        return workstation ? "Windows 8" : "Windows Server 2012";
      case 1:
        return workstation ? "Windows 7" : "Windows Server 2008 R2";
      case 0:
        return workstation ? "Windows Vista" : "Windows Server 2008";
      default:
        return {};
    }
  }
  if (major == 5) {
    switch (minor) {
      case 2:
        // Windows XP x64 shares version 5.2 with Windows Server 2003, so the number alone does not
        // decide; product type and architecture must both fit.
        return workstation && architecture == PROCESSOR_ARCHITECTURE_AMD64 ? "Windows XP x64" : "Windows Server 2003";
      case 1:
        return "Windows XP";
      case 0:
        return "Windows 2000";
      default:
        return {};
    }
  }
  // Versions below 5 are "unknown", among them the 0 left when no version could be read. Majors
  // without a row, such as 7, give an empty name.
  return major < 5 ? "unknown" : "";
}

// Windows 8.1 tells programs without a manifest for it that it is 6.2.
bool IsWindows81(const OSVERSIONINFOEXW& reported) {
  // The reported 6.2 is the one ambiguous answer, so any other version is settled without a second
  // query.
  if (reported.dwMajorVersion != 6 || reported.dwMinorVersion != 2) return false;
  OSVERSIONINFOEXW wanted = {};
  wanted.dwOSVersionInfoSize = sizeof wanted;
  wanted.dwMinorVersion = 3;
  // Minor version is the field at index 0, so the mask is simply VER_EQUAL. The type mask names
  // that field alone, which keeps the zeros in the rest of the structure out of the comparison.
  const DWORDLONG condition = VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL);
  return VerifyVersionInfoW(&wanted, VER_MINORVERSION, condition) != FALSE;
}

// Matches either spelling anywhere in the name; case matters.
bool NamesValidata(const std::wstring& name) {
  return name.find(L"Валидата") != std::wstring::npos || name.find(L"Validata") != std::wstring::npos;
}

// The version the provider answers as parameter 138: two little-endian
// 32-bit numbers, (major << 16 | minor, build). Empty when it cannot be
// opened or answers fewer bytes.
std::wstring ProviderVersion(const wchar_t* name, DWORD type) {
  HCRYPTPROV handle = 0;
  // CRYPT_VERIFYCONTEXT asks for no stored keys, which is why the container name may be null.
  if (!CryptAcquireContextW(&handle, nullptr, name, type, CRYPT_VERIFYCONTEXT)) return {};
  BYTE answer[kCspVersionCapacity] = {};
  DWORD length = kCspVersionCapacity;
  BOOL answered = FALSE;
  {
    // The inner block releases the provider as soon as it has answered; the bytes stay in the
    // local buffer.
    const ProviderContext context(handle);
    answered = CryptGetProvParam(context.get(), kCspVersionParameter, answer, &length, 0);
  }
  // The call has replaced the length with the bytes it wrote. Eight are needed, because number(4)
  // reads up to index 7.
  if (!answered || length < 2 * sizeof(uint32_t)) return {};
  // Puts the number together byte by byte, independent of the host's byte order. Widening to
  // uint32_t first keeps the shift by 24 out of signed arithmetic.
  const auto number = [&](size_t at) {
    return uint32_t{answer[at]} | uint32_t{answer[at + 1]} << 8 | uint32_t{answer[at + 2]} << 16 |
           uint32_t{answer[at + 3]} << 24;
  };
  const uint32_t version = number(0);
  // The bytes 04 00 05 00 10 00 00 00 give 0x00050004 and 16, hence "5.4.16".
  return std::to_wstring(version >> 16) + L"." + std::to_wstring(version & 0xFFFF) + L"." +
         std::to_wstring(number(4));
}

// Four lower-case hexadecimal digits.
std::wstring Hex4(WORD number) {
  const wchar_t* const digits = L"0123456789abcdef";
  std::wstring text(4, L'0');
  // Fills the text from its last digit to its first, so small numbers keep their leading zeros:
  // 0x0419 gives "0419".
  for (int i = 3; i >= 0; --i, number >>= 4) text[static_cast<size_t>(i)] = digits[number & 0xF];
  return text;
}

}  // namespace

// A provider or library that is not there leaves its entry empty, but an exception from
// getFileProductVersion ends the call without any report.
FB::variant VelkBrowserPluginAPI::GetInformationEnv() {
  std::map<std::string, std::wstring> report;
  const std::wstring cspVersion = getCspVersion();
  report["system"] = Cp1251ToWide(getWindowsVersionName().c_str());
  report["m_csp"] = cspVersion;
  const std::string pluginVersion = getVersion();
  // Widens the version char by char, which is right for ASCII text only.
  report["plugin"] = std::wstring(pluginVersion.begin(), pluginVersion.end());
  report["gost"] = getFileProductVersion((m_systemDirectory + L"zpki1.dll").c_str());
  report["rsa"] = getFileProductVersion((m_systemDirectory + L"rpki1.dll").c_str());
  report["pluginbit"] = L"64";
  return report;
}

// On failure the two numbers are left as the caller set them. The level 100 passed to the call
// decides that the buffer holds a WKSTA_INFO_100.
bool VelkBrowserPluginAPI::getWorkstationVersion(uint32_t& major, uint32_t& minor) {
  LPBYTE buffer = nullptr;
  if (NetWkstaGetInfo(nullptr, 100, &buffer) != NERR_Success) return false;
  const std::unique_ptr<void, NetApiBufferFreer> owned(buffer);
  const auto* info = reinterpret_cast<const WKSTA_INFO_100*>(buffer);
  major = info->wki100_ver_major;
  minor = info->wki100_ver_minor;
  return true;
}

std::string VelkBrowserPluginAPI::getWindowsVersionName() {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // The result is not checked: the structure was zeroed, so after a failure the version reads as
  // 0.0 with no service pack.
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version));

  uint32_t major = 0;
  uint32_t minor = 0;
  // The workstation service's numbers are preferred, since GetVersionExW may say 6.2 for a later
  // Windows. Its answer is the fallback, with 8.1 told apart by IsWindows81.
  if (!getWorkstationVersion(major, minor)) {
    major = version.dwMajorVersion;
    minor = IsWindows81(version) ? 3 : version.dwMinorVersion;
  }
  SYSTEM_INFO system = {};
  GetNativeSystemInfo(&system);

  std::string text = EditionName(major, minor, version.wProductType, system.wProcessorArchitecture);
  // With version 6.1, a workstation and service pack 1 the result is "Windows 7 Service Pack 1
  // 64bit".
  if (version.wServicePackMajor != 0) text += " Service Pack " + std::to_string(version.wServicePackMajor);
  return text + " 64bit";
}

std::wstring VelkBrowserPluginAPI::getCspVersion() {
  for (DWORD index = 0;; ++index) {
    DWORD type = 0;
    WCHAR name[kProviderNameUnits] = {};
    // Must be set anew on each pass, because the call overwrites it with the size of the name it
    // returned.
    DWORD nameSize = kProviderNameUnits * 2;
    // Running out of providers ends the loop here, as does any other failure of the call; the
    // version is then empty.
    if (!CryptEnumProvidersW(index, nullptr, 0, &type, name, &nameSize)) return {};
    if (!NamesValidata(name)) continue;
    const std::wstring version = ProviderVersion(name, type);
    // A matching provider that gives no version does not end the search; the next one gets its
    // turn.
    if (!version.empty()) return version;
  }
}

std::wstring VelkBrowserPluginAPI::getFileProductVersion(const wchar_t* path) {
  // Only a library that loads is asked for its version.
  HMODULE module = LoadLibraryW(path);
  if (module == nullptr) return {};
  FreeLibrary(module);

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) {
    // No other call may come between the size query and this check, or the error code could be
    // replaced. A missing file counts as no version; other errors are thrown.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    throw ArdelGetLastErrorException(kSizeQueryLine, L"GetFileVersionInfoSize");
  }
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(path, 0, size, info.data())) {
    throw ArdelGetLastErrorException(kInfoQueryLine, L"GetFileVersionInfo");
  }

  // Mirrors an entry of the Translation table: language first, then code page, 16 bits each.
  struct LanguageAndCodePage {
    WORD language;
    WORD codePage;
  };
  LPVOID translations = nullptr;
  UINT translationsSize = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &translations, &translationsSize)) {
    throw ArdelGetLastErrorException(kTranslationQueryLine, L"VerQueryValue");
  }
  // A table too short for one entry is as empty as none.
  if (translationsSize < sizeof(LanguageAndCodePage)) {
    return LocalizedText(L"информация о файле не найдена", L"Cannot find Information about file");
  }
  // Asks for the first translation alone. Language 0x0419 with code page 0x04e3 leads to
  // "\StringFileInfo\041904e3\ProductVersion".
  const auto* first = static_cast<const LanguageAndCodePage*>(translations);
  const std::wstring subBlock =
      L"\\StringFileInfo\\" + Hex4(first->language) + Hex4(first->codePage) + L"\\ProductVersion";

  LPVOID text = nullptr;
  UINT textLength = 0;
  // The returned pointer leads into the info buffer, so the text is copied into a string before
  // that buffer goes.
  if (!VerQueryValueW(info.data(), subBlock.c_str(), &text, &textLength)) {
    throw ArdelGetLastErrorException(kProductVersionQueryLine, L"VerQueryValue");
  }
  // The length counts the text's NUL where the resource compiler counted it.
  std::wstring version(static_cast<const wchar_t*>(text), textLength);
  while (!version.empty() && version.back() == L'\0') version.pop_back();
  return version;
}
