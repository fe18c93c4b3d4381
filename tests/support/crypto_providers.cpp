/*
 * Replaces the set of CryptoAPI providers that tests have registered. On Windows it deletes the
 * keys that carry the test mark and then writes a marked key for each requested provider, so the
 * mark alone decides what a later call may remove. Elsewhere it writes the local-machine hive from
 * the list.
 */
#include "support/crypto_providers.h"

#include <windows.h>

#include <stdexcept>

#ifdef _WIN32
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/system_directory.h"
#else
#include "support/local_machine_hive.h"
#endif

namespace test_support {

#ifdef _WIN32

namespace {

const wchar_t kProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider";
// Marks the providers that tests registered, so that a later test program
// removes them even when the one that registered them ended early.
const wchar_t kTestMark[] = L"Registered By Tests";
const wchar_t kTestCspFileName[] = L"ardel_test_csp.dll";

void Check(LONG result, const char* what) {
  if (result != ERROR_SUCCESS) throw std::runtime_error(std::string("cannot ") + what + " a CryptoAPI provider");
}

std::wstring ProviderKey(const std::wstring& name) { return std::wstring(kProvidersKey) + L"\\" + name; }

// Collects the names before anything is deleted: deleting during the enumeration would shift the
// indexes and skip keys. If the list cannot be opened, there is nothing to remove.
std::vector<std::wstring> ProvidersRegisteredByTests() {
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProvidersKey, 0, KEY_READ, &list) != ERROR_SUCCESS) return {};
  std::vector<std::wstring> marked;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(list, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Without buffers the call tests just that the mark exists and is a DWORD; its number does not
    // matter.
    if (RegGetValueW(list, name, kTestMark, RRF_RT_REG_DWORD, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      marked.emplace_back(name);
    }
  }
  RegCloseKey(list);
  return marked;
}

// Once per process: a loaded provider library cannot be replaced.
void InstallTestCsp() {
  // The static's initialiser runs at the first call and not again once it has succeeded. If the
  // copy throws, the static stays uninitialised and the next call tries again.
  static const bool installed = [] {
    std::filesystem::copy_file(TEST_CSP_FILE, GetSystemDirectoryPath() + kTestCspFileName,
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  }();
  (void)installed;
}

// The size is in bytes and, for text, includes the NUL.
void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t size) {
  Check(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)), "describe");
}

}  // namespace

void SetCryptoProviders(const std::vector<CryptoProvider>& providers) {
  // RegDeleteKeyW removes a key with its values but refuses one with subkeys; the keys written
  // below have none.
  for (const std::wstring& name : ProvidersRegisteredByTests()) RegDeleteKeyW(HKEY_LOCAL_MACHINE, ProviderKey(name).c_str());
  for (const CryptoProvider& provider : providers) {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ProviderKey(provider.name).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                          &key, nullptr),
          "register");
    // Takes the key over once it is known to be open, so it is closed even when a SetValue below
    // throws.
    const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owned(key, &RegCloseKey);
    const DWORD type = provider.type;
    const DWORD mark = 1;
    SetValue(key, L"Type", REG_DWORD, &type, sizeof type);
    SetValue(key, kTestMark, REG_DWORD, &mark, sizeof mark);
    if (provider.versionParameter) {
      InstallTestCsp();
      const std::vector<uint8_t>& answer = *provider.versionParameter;
      SetValue(key, L"Parameter 138", REG_BINARY, answer.data(), answer.size());
      // sizeof gives the bytes of the whole array with its NUL, which holds only while
      // kTestCspFileName is an array and not a pointer.
      SetValue(key, L"Image Path", REG_SZ, kTestCspFileName, sizeof kTestCspFileName);
    }
  }
}

#else

void SetCryptoProviders(const std::vector<CryptoProvider>& providers) {
  WriteLocalMachineHive(CryptoProviderSections(providers));
}

#endif

}  // namespace test_support
