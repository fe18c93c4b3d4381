// The cryptographic providers installed on the machine: a subkey each of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider,
// named as the provider, with its REG_DWORD "Type".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32_standin {

extern const wchar_t kCryptoProvidersKey[];

// What the stand-in answers of a provider; its other values, such as the
// version CryptGetProvParam answers, belong here as they are needed.
struct CryptoProvider {
  std::wstring name;
  DWORD type = 0;  // 0 when the key has no REG_DWORD "Type"
};

// In enumeration order, read afresh. Throws RegistryFileError.
std::vector<CryptoProvider> InstalledCryptoProviders();

}  // namespace win32_standin
