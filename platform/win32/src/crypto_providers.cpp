/*
 * Reads providers from the local machine hive, either all of them in subkey order or one by name.
 * Both ways load the hive anew, go to the same list key and let ReadProvider turn a subkey into a
 * CryptoProvider. The result holds copies, so it outlives the loaded tree.
 */
#include "crypto_providers.h"

#include <string_view>

#include "registry.h"

namespace win32_standin {

const wchar_t kCryptoProvidersKey[] = L"SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider";

namespace {

constexpr std::wstring_view kParameterPrefix = L"Parameter ";

// The parameter number a value named "Parameter <n>" holds, n in decimal.
std::optional<DWORD> ParameterNumber(std::wstring_view valueName) {
  // A name that is only the prefix has no digits and is refused here, so the loop below sees at
  // least one character.
  if (valueName.size() <= kParameterPrefix.size() ||
      !RegistryNamesEqual(valueName.substr(0, kParameterPrefix.size()), kParameterPrefix)) {
    return std::nullopt;
  }
  const std::wstring_view digits = valueName.substr(kParameterPrefix.size());
  uint64_t number = 0;
  for (wchar_t digit : digits) {
    if (digit < L'0' || digit > L'9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(digit - L'0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the name is:
    // 4294967295 passes, 4294967296 does not.
    if (number > UINT32_MAX) return std::nullopt;
  }
  return static_cast<DWORD>(number);
}

CryptoProvider ReadProvider(const RegistryKey& key) {
  CryptoProvider provider;
  provider.name = key.name();
  if (const RegistryValue* type = key.value(L"Type")) provider.type = type->dword().value_or(0);
  for (const NamedRegistryValue& value : key.values()) {
    const std::optional<DWORD> number = ParameterNumber(value.name);
    // Values of another type or with an unparsable name are skipped. "Parameter 7" and "Parameter
    // 07" give the same number, and the later one in the key's order wins.
    if (number && value.value.type == REG_BINARY) provider.parameters[*number] = value.value.data;
  }
  return provider;
}

}  // namespace

std::vector<CryptoProvider> InstalledCryptoProviders() {
  const RegistryKey machine = LoadHive(Hive::LocalMachine);
  std::vector<CryptoProvider> providers;
  // Without the list key the result is empty, not an error.
  if (const RegistryKey* list = machine.findKey(kCryptoProvidersKey)) {
    for (const RegistryKey& key : list->subkeys()) providers.push_back(ReadProvider(key));
  }
  return providers;
}

std::optional<CryptoProvider> InstalledCryptoProvider(const std::wstring& name) {
  const RegistryKey machine = LoadHive(Hive::LocalMachine);
  const RegistryKey* list = machine.findKey(kCryptoProvidersKey);
  const RegistryKey* key = list != nullptr ? list->subkey(name) : nullptr;
  if (key == nullptr) return std::nullopt;
  return ReadProvider(*key);
}

}  // namespace win32_standin
