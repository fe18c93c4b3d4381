// A CryptoAPI provider for the tests of the Windows build. It answers
// CryptGetProvParam from the REG_BINARY values "Parameter <n>" of its own
// registry key, as the Win32 stand-in answers for a provider, so one
// registration serves the tests of both builds. Everything else fails.
#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What CryptoAPI hands a provider's CPAcquireContext; pszProvName since
// version 3.
struct ProviderCallTable {
  DWORD Version;
  FARPROC FuncVerifyImage;
  FARPROC FuncReturnhWnd;
  DWORD dwProvType;
  BYTE* pbContextInfo;
  DWORD cbContextInfo;
  LPSTR pszProvName;
};

struct Context {
  std::string providerName;
};

const char kProvidersKey[] = "SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider\\";

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI CPAcquireContext(HCRYPTPROV* provider, LPCSTR container, DWORD flags,
                                                   ProviderCallTable* table) {
  if (flags != CRYPT_VERIFYCONTEXT || container != nullptr) return Fail(static_cast<DWORD>(NTE_BAD_FLAGS));
  if (table == nullptr || table->Version < 3 || table->pszProvName == nullptr) {
    return Fail(static_cast<DWORD>(NTE_PROVIDER_DLL_FAIL));
  }
  *provider = reinterpret_cast<HCRYPTPROV>(new Context{table->pszProvName});
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI CPReleaseContext(HCRYPTPROV provider, DWORD /*flags*/) {
  delete reinterpret_cast<Context*>(provider);
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI CPGetProvParam(HCRYPTPROV provider, DWORD parameter, BYTE* data, DWORD* dataSize,
                                                 DWORD /*flags*/) {
  const auto* context = reinterpret_cast<const Context*>(provider);
  const std::string key = kProvidersKey + context->providerName;
  const std::string value = "Parameter " + std::to_string(parameter);
  DWORD type = 0;
  DWORD needed = 0;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), RRF_RT_REG_BINARY, &type, nullptr, &needed) !=
      ERROR_SUCCESS) {
    return Fail(static_cast<DWORD>(NTE_BAD_TYPE));
  }
  if (data == nullptr) {
    *dataSize = needed;
    return TRUE;
  }
  if (*dataSize < needed) {
    *dataSize = needed;
    return Fail(ERROR_MORE_DATA);
  }
  std::vector<BYTE> bytes(needed);
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), RRF_RT_REG_BINARY, &type, bytes.data(), &needed) !=
      ERROR_SUCCESS) {
    return Fail(static_cast<DWORD>(NTE_BAD_TYPE));
  }
  std::copy(bytes.begin(), bytes.begin() + needed, data);
  *dataSize = needed;
  return TRUE;
}

// The rest of a provider's interface, without which CryptoAPI loads no
// provider; the tests never reach them, so their parameters are left out.
#define UNSUPPORTED(name) \
  __declspec(dllexport) BOOL WINAPI name() { return Fail(static_cast<DWORD>(E_NOTIMPL)); }
UNSUPPORTED(CPCreateHash)
UNSUPPORTED(CPDecrypt)
UNSUPPORTED(CPDeriveKey)
UNSUPPORTED(CPDestroyHash)
UNSUPPORTED(CPDestroyKey)
UNSUPPORTED(CPDuplicateHash)
UNSUPPORTED(CPDuplicateKey)
UNSUPPORTED(CPEncrypt)
UNSUPPORTED(CPExportKey)
UNSUPPORTED(CPGenKey)
UNSUPPORTED(CPGenRandom)
UNSUPPORTED(CPGetHashParam)
UNSUPPORTED(CPGetKeyParam)
UNSUPPORTED(CPGetUserKey)
UNSUPPORTED(CPHashData)
UNSUPPORTED(CPHashSessionKey)
UNSUPPORTED(CPImportKey)
UNSUPPORTED(CPSetHashParam)
UNSUPPORTED(CPSetKeyParam)
UNSUPPORTED(CPSetProvParam)
UNSUPPORTED(CPSignHash)
UNSUPPORTED(CPVerifySignature)

}  // extern "C"
