/*
 * Runs the CryptoAPI context calls against providers described in registry hive text. The fixture
 * writes that text before each test, a context is acquired from it, and parameters are then read
 * through the context until it is released. Results are compared as strings holding either the
 * parameter's bytes or the decimal error code, so the error must be read straight after the
 * failing call.
 */
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <string>
#include <vector>

#include "support/local_machine_hive.h"
#include "support/temporary_machine.h"

namespace {

// The names probe how a parameter number is matched: a lower-case "parameter 7" counts, a string
// value does not, and neither does a number followed by other characters. 4294967296 is 2^32,
// which would wrap to 0 in a DWORD, so the test asks for parameter 0 and expects a failure.
const char kProviders[] = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\Validata CSP]
"Type"=dword:00000050
"Parameter 138"=hex:03,00,05,00,d2,04,00,00
"parameter 7"=hex:01
"Parameter 8"="not binary"
"Parameter 9x"=hex:02
"Parameter 4294967296"=hex:03

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\Bare CSP]
"Type"=dword:00000001
)";

std::string LastError() { return std::to_string(GetLastError()); }
// HRESULT is signed, so the cast makes a failure code print as the same unsigned decimal that
// LastError gives.
std::string Code(HRESULT code) { return std::to_string(static_cast<DWORD>(code)); }

class CryptContext : public testing::Test {
 protected:
  void SetUp() override { test_support::WriteLocalMachineHive(kProviders); }

  HCRYPTPROV acquire(const wchar_t* name, DWORD type) {
    HCRYPTPROV provider = 0;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller goes on with handle 0.
    EXPECT_TRUE(CryptAcquireContextW(&provider, nullptr, name, type, CRYPT_VERIFYCONTEXT)) << LastError();
    return provider;
  }

  // The parameter's bytes, or the error code.
  static std::string Parameter(HCRYPTPROV provider, DWORD parameter) {
    BYTE data[32];
    DWORD size = sizeof data;
    if (!CryptGetProvParam(provider, parameter, data, &size, 0)) return "error " + LastError();
    // The explicit size keeps zero bytes inside the value, and the expected literal for parameter
    // 138 needs its length of 8 for the same reason.
    return std::string(reinterpret_cast<const char*>(data), size);
  }

  TemporaryMachine machine;
};

TEST_F(CryptContext, AnswersTheRegisteredParameters) {
  const HCRYPTPROV provider = acquire(L"validata csp", 80);
  EXPECT_EQ(Parameter(provider, 138), std::string("\x03\x00\x05\x00\xd2\x04\x00\x00", 8));
  EXPECT_EQ(Parameter(provider, 7), "\x01");
  const std::string missing = "error " + Code(NTE_BAD_TYPE);
  for (DWORD parameter : {8u, 9u, 0u, 5u}) EXPECT_EQ(Parameter(provider, parameter), missing) << parameter;

  // The size alone, and a buffer too small.
  DWORD size = 0;
  EXPECT_TRUE(CryptGetProvParam(provider, 138, nullptr, &size, 0));
  EXPECT_EQ(size, 8u);
  BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  // The size query left 8 here, so the variable has to be set back to the real capacity.
  size = sizeof small;
  EXPECT_FALSE(CryptGetProvParam(provider, 138, small, &size, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 8u);
  // A refused call reports the full size but writes none of the data.
  EXPECT_EQ(small[0], 0xAA);
  EXPECT_TRUE(CryptReleaseContext(provider, 0));

  const HCRYPTPROV bare = acquire(L"Bare CSP", 1);
  EXPECT_EQ(Parameter(bare, 138), missing);
  EXPECT_TRUE(CryptReleaseContext(bare, 0));
}

TEST_F(CryptContext, ContextKeepsTheProviderAsAcquired) {
  const HCRYPTPROV provider = acquire(L"Validata CSP", 80);
  // Emptying the hive after acquiring shows that the context answers from what it took then, not
  // from the registry as it is now.
  test_support::WriteLocalMachineHive("");
  EXPECT_EQ(Parameter(provider, 7), "\x01");
  EXPECT_TRUE(CryptReleaseContext(provider, 0));
}

TEST_F(CryptContext, AcquiringFailsAsWindowsDoes) {
  const struct {
    const char* what;
    const wchar_t* container;
    const wchar_t* name;
    DWORD type;
    DWORD flags;
    std::string error;
  } cases[] = {
      {"unknown name", nullptr, L"Other CSP", 80, CRYPT_VERIFYCONTEXT, Code(NTE_KEYSET_NOT_DEF)},
      {"other type", nullptr, L"Validata CSP", 81, CRYPT_VERIFYCONTEXT, Code(NTE_PROV_TYPE_NO_MATCH)},
      {"default provider", nullptr, nullptr, 80, CRYPT_VERIFYCONTEXT, Code(NTE_PROV_TYPE_NOT_DEF)},
      {"key container", L"keys", L"Validata CSP", 80, CRYPT_VERIFYCONTEXT, Code(NTE_BAD_KEYSET_PARAM)},
      {"other flags", nullptr, L"Validata CSP", 80, 0, Code(NTE_BAD_FLAGS)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An arbitrary nonzero value shows that a failed call leaves the caller's handle alone.
    HCRYPTPROV provider = 12345;
    EXPECT_FALSE(CryptAcquireContextW(&provider, c.container, c.name, c.type, c.flags));
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(provider, 12345u);
  }
  // The key line lacks its closing bracket, so the hive cannot be parsed, which is a different
  // error from a provider that is not there.
  test_support::WriteLocalMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\n");
  HCRYPTPROV provider = 0;
  EXPECT_FALSE(CryptAcquireContextW(&provider, nullptr, L"Validata CSP", 80, CRYPT_VERIFYCONTEXT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
}

TEST_F(CryptContext, ReleasedContextsAreGone) {
  const HCRYPTPROV first = acquire(L"Validata CSP", 80);
  const HCRYPTPROV second = acquire(L"Validata CSP", 80);
  EXPECT_NE(first, second);
  // Other flags still release, as on Windows.
  EXPECT_FALSE(CryptReleaseContext(first, 1));
  EXPECT_EQ(LastError(), Code(NTE_BAD_FLAGS));
  // The first handle is already gone here, although the release with flag 1 reported failure.
  for (HCRYPTPROV gone : {first, HCRYPTPROV{0}}) {
    EXPECT_EQ(Parameter(gone, 138), "error " + Code(NTE_BAD_UID));
    EXPECT_FALSE(CryptReleaseContext(gone, 0));
    EXPECT_EQ(LastError(), Code(NTE_BAD_UID));
  }
  // Releasing one context must not disturb another on the same provider.
  EXPECT_EQ(Parameter(second, 7), "\x01");
  BYTE data[4];
  DWORD size = sizeof data;
  EXPECT_FALSE(CryptGetProvParam(second, 7, data, &size, 1));
  EXPECT_EQ(LastError(), Code(NTE_BAD_FLAGS));
  EXPECT_TRUE(CryptReleaseContext(second, 0));
}

}  // namespace
