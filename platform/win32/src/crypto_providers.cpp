#include "crypto_providers.h"

#include "registry.h"

namespace win32_standin {

const wchar_t kCryptoProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider";

std::vector<CryptoProvider> InstalledCryptoProviders() {
  const RegistryKey machine = LoadHive(Hive::LocalMachine);
  std::vector<CryptoProvider> providers;
  if (const RegistryKey* list = machine.findKey(kCryptoProvidersKey)) {
    for (const RegistryKey& key : list->subkeys()) {
      const RegistryValue* type = key.value(L"Type");
      providers.push_back({key.name(), type != nullptr ? type->dword().value_or(0) : 0});
    }
  }
  return providers;
}

}  // namespace win32_standin
