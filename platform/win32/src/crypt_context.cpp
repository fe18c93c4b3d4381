// Provider contexts. A context keeps the provider as it was registered when
// the context was acquired, as a loaded provider keeps its own state.
#include <wincrypt.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "crypto_providers.h"
#include "failure.h"
#include "registry_file.h"

using win32_standin::CryptoProvider;
using win32_standin::FailWith;

namespace {

// Hands out context handles and keeps a provider under each. One mutex guards both the map and the
// counter, so calls from several threads may open, find and close at once.
class OpenContexts {
 public:
  HCRYPTPROV open(CryptoProvider provider) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handles count up from 1 and closing one does not give its number back, so a stale handle
    // finds nothing rather than a later context.
    const HCRYPTPROV handle = m_next++;
    m_contexts.emplace(handle, std::move(provider));
    return handle;
  }

  // A copy, so the caller needs no lock while it answers.
  std::optional<CryptoProvider> find(HCRYPTPROV handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_contexts.find(handle);
    if (found == m_contexts.end()) return std::nullopt;
    return found->second;
  }

  bool close(HCRYPTPROV handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // False for a handle that is not open, which is how a second release of the same context gets
    // noticed.
    return m_contexts.erase(handle) == 1;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<HCRYPTPROV, CryptoProvider> m_contexts;
  HCRYPTPROV m_next = 1;  // 0 is no context
};

// Built on first use, so a call made during another file's static initialisation still finds the
// table ready.
OpenContexts& Contexts() {
  static OpenContexts contexts;
  return contexts;
}

}  // namespace

// Opens a context on a provider named in the registry. The checks run in a fixed order and the
// first to fail decides the last error; *provider is written only on success.
extern "C" BOOL WINAPI CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR providerName,
                                            DWORD providerType, DWORD flags) {
  if (provider == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  // An exact match: CRYPT_VERIFYCONTEXT combined with another flag is refused too.
  if (flags != CRYPT_VERIFYCONTEXT) return FailWith(NTE_BAD_FLAGS);
  if (container != nullptr) return FailWith(NTE_BAD_KEYSET_PARAM);
  if (providerName == nullptr) return FailWith(NTE_PROV_TYPE_NOT_DEF);
  std::optional<CryptoProvider> installed;
  try {
    installed = win32_standin::InstalledCryptoProvider(providerName);
  } catch (const win32_standin::RegistryFileError&) {
    return FailWith(ERROR_BADDB);
  }
  if (!installed) return FailWith(NTE_KEYSET_NOT_DEF);
  // The name alone selects the provider; the type asked for must then agree with the registered
  // one.
  if (installed->type != providerType) return FailWith(NTE_PROV_TYPE_NO_MATCH);
  *provider = Contexts().open(std::move(*installed));
  return TRUE;
}

// Answers one parameter from the context's copy, so later registry changes don't show. With null
// data only the size is reported.
extern "C" BOOL WINAPI CryptGetProvParam(HCRYPTPROV provider, DWORD parameter, BYTE* data, DWORD* dataSize,
                                         DWORD flags) {
  const std::optional<CryptoProvider> context = Contexts().find(provider);
  if (!context) return FailWith(NTE_BAD_UID);
  if (flags != 0) return FailWith(NTE_BAD_FLAGS);
  if (dataSize == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const auto found = context->parameters.find(parameter);
  if (found == context->parameters.end()) return FailWith(NTE_BAD_TYPE);

  const std::vector<uint8_t>& value = found->second;
  const auto needed = static_cast<DWORD>(value.size());
  if (data != nullptr) {
    // For a 16-byte value and *dataSize of 10, nothing is copied, *dataSize becomes 16 and the
    // caller can retry with enough room.
    if (*dataSize < needed) {
      *dataSize = needed;
      return FailWith(ERROR_MORE_DATA);
    }
    std::copy(value.begin(), value.end(), data);
  }
  *dataSize = needed;
  return TRUE;
}

extern "C" BOOL WINAPI CryptReleaseContext(HCRYPTPROV provider, DWORD flags) {
  // The context is closed before the flags are looked at, so a call with nonzero flags fails but
  // has still released the handle.
  if (!Contexts().close(provider)) return FailWith(NTE_BAD_UID);
  if (flags != 0) return FailWith(NTE_BAD_FLAGS);
  return TRUE;
}
