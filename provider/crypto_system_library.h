// The choice, loading and checking of the provider library for a crypto
// system, and the provider failures raised in the provider's own words.
#pragma once

#include <cstdint>
#include <string>

#include "provider/dynamic_library.h"
#include "provider/provider_call.h"

// The process-wide holders of the two provider libraries, loaded on first
// need and kept until the plug-in library is unloaded, and the folder they
// are loaded from (ending in a backslash; empty until set).
extern DynamicLibrary g_gostLibrary;
extern DynamicLibrary g_rsaLibrary;
extern std::wstring g_libraryDirectory;

// SetLibraryDirectory sets the folder that libraries not yet loaded come from.
void SetLibraryDirectory(const std::wstring& directory);

// LoadRsaLibrary and LoadGostLibrary load their holder when it is empty and
// throw ArdelException with an installation hint when the file does not
// load. LoadGostLibrary also throws, on every call, when no Validata CSP is
// registered with CryptoAPI.
void LoadRsaLibrary();
void LoadGostLibrary();

// IsValidataCspRegistered answers whether CryptoAPI lists a provider of type
// 80 or 81 whose name holds "Validata". A provider that cannot be listed is
// skipped; a list that cannot be read answers false.
bool IsValidataCspRegistered();

// cryptoSystemLibrary is the base of every object that talks to a provider
// library. Constructing one for "GOST" or "RSA" (exactly) makes sure that
// crypto system's library is loaded and usable; any other name, a library
// that does not load, or GOST without its CSP throws ArdelException.
class cryptoSystemLibrary {
 public:
  explicit cryptoSystemLibrary(const std::string& cryptoSystem);
  virtual ~cryptoSystemLibrary();
  cryptoSystemLibrary(const cryptoSystemLibrary&) = delete;
  cryptoSystemLibrary& operator=(const cryptoSystemLibrary&) = delete;

  // The process-wide holder of this object's crypto system.
  DynamicLibrary* providerLibrary() const;

  // throwProviderError throws ArdelException with the provider's text for
  // `code`, the code and the name in lastFunction.
  [[noreturn]] void throwProviderError(uint32_t code);

  uint32_t cryptoType() const { return m_cryptoType; }

 protected:
  // Calls an export of this object's library.
  template <typename Result, typename... Params, typename... Args>
  Result callProvider(ProviderExport<Result(Params...)> function, Args&&... args) {
    return CallProviderFunction(*providerLibrary(), function, std::forward<Args>(args)...);
  }

  // callChecked calls an export whose failure needs no clean-up: a non-zero
  // result is raised at once as the provider's error.
  template <typename... Params, typename... Args>
  void callChecked(ProviderExport<vcert_result(Params...)> function, Args&&... args) {
    const vcert_result code = callProvider(function, std::forward<Args>(args)...);
    if (code != 0) {
      recordFailedFunction();
      throwProviderError(code);
    }
  }

  // recordFailedFunction keeps the name of the export called last; a failing
  // call site runs it at once, before any clean-up call overwrites the
  // holder's record.
  void recordFailedFunction() { m_lastFunction = providerLibrary()->lastFunction(); }

  // The provider's Windows-1251 text for a result code, as wide text.
  std::wstring providerErrorText(uint32_t code);

  // freeProviderMemory hands a provider output block back.
  void freeProviderMemory(void* context, void* data) {
    callProvider(PROVIDER_EXPORT(VCERT_FreeMem), context, data);
  }

 private:
  uint32_t m_cryptoType = 0;  // 0 GOST, 1 RSA
  std::string m_lastFunction;
};
