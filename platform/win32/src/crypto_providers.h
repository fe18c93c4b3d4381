// The cryptographic providers installed on the machine: a subkey each of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider,
// named as the provider, with its REG_DWORD "Type" and a REG_BINARY
// "Parameter <n>" for each parameter n that CryptGetProvParam answers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win32_standin {

extern const wchar_t kCryptoProvidersKey[];

// What the stand-in answers of a provider.
struct CryptoProvider {
  std::wstring name;
  DWORD type = 0;  // 0 when the key has no REG_DWORD "Type"
  std::map<DWORD, std::vector<uint8_t>> parameters;
};

// In enumeration order, read afresh. Throws RegistryFileError.
std::vector<CryptoProvider> InstalledCryptoProviders();

// The installed provider of that name (compared as registry names are), or
// nullopt. Throws RegistryFileError.
std::optional<CryptoProvider> InstalledCryptoProvider(const std::wstring& name);

}  // namespace win32_standin
