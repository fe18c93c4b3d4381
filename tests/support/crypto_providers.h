// Registering CryptoAPI providers for a test: in the stand-in machine's
// registry file on Linux, in the real registry on Windows (under Wine, the
// prefix's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct CryptoProvider {
  std::wstring name;
  uint32_t type;
  // The bytes the provider answers for its version (CryptGetProvParam 138);
  // nullopt for none. On Windows a provider with an answer is the test CSP
  // (tests/support/test_csp), one without can be listed but not opened.
  std::optional<std::vector<uint8_t>> versionParameter = std::nullopt;
};

// SetCryptoProviders makes `providers` the providers registered by tests,
// replacing those an earlier call, of any test program, registered. On Linux
// they make up the machine's whole local-machine hive; on Windows the
// system's own providers stay listed beside them.
void SetCryptoProviders(const std::vector<CryptoProvider>& providers);

// The provider a GOST crypto system needs.
inline const CryptoProvider kValidataCsp{L"Validata CSP", 80};

// UnreadableCryptoProviders makes CryptEnumProvidersW fail at every index,
// never with ERROR_NO_MORE_ITEMS, while it lives: on Linux the local-machine
// hive becomes a file the stand-in cannot read; on Windows the providers' key
// is deleted (Wine then fails with NTE_FAIL). The destructor puts the
// machine back as it was.
class UnreadableCryptoProviders {
 public:
  UnreadableCryptoProviders();
  ~UnreadableCryptoProviders();
  UnreadableCryptoProviders(const UnreadableCryptoProviders&) = delete;
  UnreadableCryptoProviders& operator=(const UnreadableCryptoProviders&) = delete;

#ifndef _WIN32
 private:
  std::optional<std::string> m_savedHive;  // nullopt: there was no hive file
#endif
};

}  // namespace test_support
