#include <wincrypt.h>

#include <algorithm>

#include "crypto_providers.h"
#include "failure.h"
#include "registry_file.h"
#include "unicode_text.h"

using win32_standin::FailWith;

extern "C" BOOL WINAPI CryptEnumProvidersW(DWORD index, DWORD* reserved, DWORD flags, DWORD* providerType,
                                           LPWSTR name, DWORD* nameSize) {
  if (reserved != nullptr || flags != 0 || providerType == nullptr || nameSize == nullptr) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  std::vector<win32_standin::CryptoProvider> providers;
  try {
    providers = win32_standin::InstalledCryptoProviders();
  } catch (const win32_standin::RegistryFileError&) {
    return FailWith(ERROR_BADDB);
  }
  if (index >= providers.size()) return FailWith(ERROR_NO_MORE_ITEMS);

  const win32_standin::CryptoProvider& provider = providers[index];
  // Bytes as Windows counts them (see wincrypt.h); the host's units are never
  // more than the UTF-16 units, so the name fits whenever the count does.
  const DWORD needed = static_cast<DWORD>((win32_standin::Utf16Length(provider.name) + 1) * 2);
  if (name != nullptr) {
    if (*nameSize < needed) {
      *nameSize = needed;
      return FailWith(ERROR_MORE_DATA);
    }
    *std::copy(provider.name.begin(), provider.name.end(), name) = L'\0';
  }
  *nameSize = needed;
  *providerType = provider.type;
  return TRUE;
}
