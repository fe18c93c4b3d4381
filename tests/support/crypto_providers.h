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

}  // namespace test_support
