#include "support/crypto_providers.h"

#include <windows.h>

#include <stdexcept>

#include "common/text_conversion.h"

#ifdef _WIN32
#include <set>
#else
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#endif

namespace test_support {

namespace {
const wchar_t kProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider";
}

#ifdef _WIN32

void SetCryptoProviders(const std::vector<CryptoProvider>& providers) {
  static std::set<std::wstring> registered;
  for (const std::wstring& name : registered) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kProvidersKey) + L"\\" + name).c_str());
  }
  registered.clear();
  for (const CryptoProvider& provider : providers) {
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kProvidersKey) + L"\\" + provider.name;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      throw std::runtime_error("cannot register a CryptoAPI provider");
    }
    const DWORD type = provider.type;
    const LONG set = RegSetValueExW(key, L"Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type);
    RegCloseKey(key);
    if (set != ERROR_SUCCESS) throw std::runtime_error("cannot set a CryptoAPI provider's type");
    registered.insert(provider.name);
  }
}

#else

void SetCryptoProviders(const std::vector<CryptoProvider>& providers) {
  const char* root = std::getenv("WIN32_STANDIN_ROOT");
  const std::filesystem::path hive =
      std::filesystem::path(root && *root ? root : WIN32_STANDIN_DEFAULT_ROOT) / "registry" / "HKEY_LOCAL_MACHINE.reg";
  std::string text = "Windows Registry Editor Version 5.00\r\n";
  for (const CryptoProvider& provider : providers) {
    char type[16];
    std::snprintf(type, sizeof type, "%08x", static_cast<unsigned>(provider.type));
    text += "\r\n[HKEY_LOCAL_MACHINE\\" + WideToUtf8(kProvidersKey) + "\\" + WideToUtf8(provider.name) + "]\r\n";
    text += "\"Type\"=dword:" + std::string(type) + "\r\n";
  }
  std::filesystem::create_directories(hive.parent_path());
  std::ofstream(hive, std::ios::binary) << text;
}

#endif

}  // namespace test_support
