#include "support/crypto_providers.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/system_directory.h"
#else
#include <fstream>
#include <iterator>

#include "support/local_machine_hive.h"
#endif

namespace test_support {

#ifdef _WIN32

namespace {

const wchar_t kProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider";
// Where the providers' key waits while a test has it deleted; a program that
// ended early leaves it there for the next one to put back.
const wchar_t kSavedProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider Saved By Tests";
// Marks the providers that tests registered, so that a later test program
// removes them even when the one that registered them ended early.
const wchar_t kTestMark[] = L"Registered By Tests";
const wchar_t kTestCspFileName[] = L"ardel_test_csp.dll";

void Check(LONG result, const char* what) {
  if (result != ERROR_SUCCESS) throw std::runtime_error(std::string("cannot ") + what + " a CryptoAPI provider");
}

std::wstring ProviderKey(const std::wstring& name) { return std::wstring(kProvidersKey) + L"\\" + name; }

using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)>;

OwnedKey CreateKey(const std::wstring& path, const char* what) {
  HKEY key = nullptr;
  Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), what);
  return OwnedKey(key, &RegCloseKey);
}

// Copies the whole tree at `from` into `to`, creating `to`.
void CopyTree(const wchar_t* from, const wchar_t* to, const char* what) {
  const OwnedKey source = CreateKey(from, what);
  const OwnedKey destination = CreateKey(to, what);
  Check(RegCopyTreeW(source.get(), nullptr, destination.get()), what);
}

// Puts back the providers' key that a test deleted, if one is waiting.
void RestoreSavedProviders() {
  HKEY saved = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSavedProvidersKey, 0, KEY_READ, &saved) != ERROR_SUCCESS) return;
  RegCloseKey(saved);
  CopyTree(kSavedProvidersKey, kProvidersKey, "restore");
  Check(RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSavedProvidersKey), "restore");
}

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
  RestoreSavedProviders();
  for (const std::wstring& name : ProvidersRegisteredByTests()) RegDeleteKeyW(HKEY_LOCAL_MACHINE, ProviderKey(name).c_str());
  for (const CryptoProvider& provider : providers) {
    const OwnedKey key = CreateKey(ProviderKey(provider.name), "register");
    const DWORD type = provider.type;
    const DWORD mark = 1;
    SetValue(key.get(), L"Type", REG_DWORD, &type, sizeof type);
    SetValue(key.get(), kTestMark, REG_DWORD, &mark, sizeof mark);
    if (provider.versionParameter) {
      InstallTestCsp();
      const std::vector<uint8_t>& answer = *provider.versionParameter;
      SetValue(key.get(), L"Parameter 138", REG_BINARY, answer.data(), answer.size());
      SetValue(key.get(), L"Image Path", REG_SZ, kTestCspFileName, sizeof kTestCspFileName);
    }
  }
}

UnreadableCryptoProviders::UnreadableCryptoProviders() {
  RestoreSavedProviders();
  CopyTree(kProvidersKey, kSavedProvidersKey, "save");
  Check(RegDeleteTreeW(HKEY_LOCAL_MACHINE, kProvidersKey), "delete");
}

UnreadableCryptoProviders::~UnreadableCryptoProviders() {
  try {
    RestoreSavedProviders();
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
}

#else

void SetCryptoProviders(const std::vector<CryptoProvider>& providers) {
  WriteLocalMachineHive(CryptoProviderSections(providers));
}

UnreadableCryptoProviders::UnreadableCryptoProviders() {
  if (std::ifstream hive{LocalMachineHiveFile(), std::ios::binary}) {
    m_savedHive = std::string(std::istreambuf_iterator<char>(hive), {});
  }
  // A section that never closes.
  WriteLocalMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\r\n");
}

UnreadableCryptoProviders::~UnreadableCryptoProviders() {
  if (m_savedHive) {
    std::ofstream(LocalMachineHiveFile(), std::ios::binary) << *m_savedHive;
  } else {
    std::filesystem::remove(LocalMachineHiveFile());
  }
}

#endif

}  // namespace test_support
