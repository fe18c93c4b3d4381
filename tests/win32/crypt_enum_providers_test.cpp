/*
 * Enumerates cryptographic providers from a registry hive and checks order, sizes, argument checks
 * and reaction to registry changes. Each test starts from the same hive, and the expected list
 * holds the providers in the order the indexes must give them. Sizes are bytes of UTF-16 text
 * including the NUL, whatever the width of the host's WCHAR, so buffers are described as 256 * 2
 * and not by sizeof.
 */
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <string>
#include <vector>

#include "support/registry_fixture.h"
#include "support/temporary_machine.h"

namespace {

using test_support::WriteHive;

// Out of order and in mixed case; one provider without a type, one name
// beyond the Basic Multilingual Plane, a sibling key that lists nothing.
const char kProviders[] = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\Ardel RSA Provider]
"Image Path"="ardelrsa.dll"
"Type"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Microsoft\Cryptography\Defaults\Provider\ГОСТ Р 34.10-2012 (512)]
"Type"=dword:00000051

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\ardel AES Provider]
"type"=dword:00000018

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\ГОСТ Р 34.10-2012 (256)]
"Type"=dword:00000050

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider\Без типа 𝄞]
"Image Path"="none.dll"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography\Defaults\Provider Types\Type 001]
"Name"="Ardel RSA Provider"
)";

// One enumerated entry; the whole walk is collected as a vector of these and compared in one step.
struct Provider {
  std::wstring name;
  DWORD type;
  DWORD size;  // bytes as Windows counts them, NUL included

  bool operator==(const Provider& other) const {
    return name == other.name && type == other.type && size == other.size;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Provider to be used in failure messages.
void PrintTo(const Provider& provider, std::ostream* out) {
  *out << testing::PrintToString(provider.name) << " type " << provider.type << " size " << provider.size;
}

// Sorted without regard to case, hence "ardel AES" before "Ardel RSA". The size is (UTF-16 units +
// 1) * 2: 18 characters give 38, and the name ending in a surrogate pair has 11 units and gives
// 24. A key without a type is still listed, with type 0.
const std::vector<Provider> kExpected = {
    {L"ardel AES Provider", 24, 38},      {L"Ardel RSA Provider", 1, 38},
    {L"Без типа \U0001D11E", 0, 24},      // the last character is two UTF-16 units
    {L"ГОСТ Р 34.10-2012 (256)", 80, 48}, {L"ГОСТ Р 34.10-2012 (512)", 81, 48},
};

class CryptEnumProviders : public testing::Test {
 protected:
  void SetUp() override { WriteHive(machine, "HKEY_LOCAL_MACHINE", kProviders); }

  TemporaryMachine machine;
};

TEST_F(CryptEnumProviders, WalksTheProvidersInEnumerationOrder) {
  std::vector<Provider> providers;
  for (DWORD index = 0;; ++index) {
    // A value no provider has, so the entry without a type passes only if the call itself writes
    // 0.
    DWORD type = 0xDEAD;
    DWORD needed = 0;
    // Without a name buffer the call only reports the size, which the second call must confirm.
    if (!CryptEnumProvidersW(index, nullptr, 0, &type, nullptr, &needed)) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
      break;
    }
    WCHAR name[256];
    DWORD size = 256 * 2;
    ASSERT_TRUE(CryptEnumProvidersW(index, nullptr, 0, &type, name, &size)) << index;
    EXPECT_EQ(size, needed);
    providers.push_back({name, type, size});
    // Ends the walk if the enumeration never reports its end.
    ASSERT_LT(index, 100u);
  }
  EXPECT_EQ(providers, kExpected);
}

TEST_F(CryptEnumProviders, TooSmallBufferAnswersTheSizeNeeded) {
  // For index 3 the name needs 48 bytes, so 46 is exactly one unit short.
  const struct {
    DWORD index;
    DWORD size;
  } cases[] = {
      {3, 46},
      {3, 0},
      // Room for the host's 10 wide units and the NUL, not for Windows' 11.
      {2, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " size " << c.size);
    WCHAR name[256];
    // The marker must survive, since a buffer that is too small receives no partial name.
    name[0] = L'#';
    DWORD size = c.size;
    DWORD type = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CryptEnumProvidersW(c.index, nullptr, 0, &type, name, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(size, kExpected[c.index].size);
    EXPECT_EQ(name[0], L'#');

    // The failed call has put the needed size into the variable, so the same call now succeeds
    // with exactly that much room.
    EXPECT_TRUE(CryptEnumProvidersW(c.index, nullptr, 0, &type, name, &size));
    EXPECT_EQ(name, kExpected[c.index].name);
  }
}

TEST_F(CryptEnumProviders, RejectsReservedArgumentsAndMissingOutputs) {
  DWORD reserved = 0;
  DWORD type = 0;
  WCHAR name[256];
  DWORD size = 256 * 2;
  // Each case spoils one argument and leaves the others valid, so the error can only come from
  // that one.
  const struct {
    const char* what;
    DWORD* reserved;
    DWORD flags;
    DWORD* type;
    DWORD* size;
  } cases[] = {
      {"reserved", &reserved, 0, &type, &size},
      {"flags", nullptr, 1, &type, &size},
      {"type", nullptr, 0, nullptr, &size},
      {"size", nullptr, 0, &type, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CryptEnumProvidersW(0, c.reserved, c.flags, c.type, name, c.size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(CryptEnumProviders, FollowsTheRegistryAsItChanges) {
  // Gives the name, or the error code as decimal text; 259 is ERROR_NO_MORE_ITEMS.
  const auto firstAnswer = [](DWORD index) {
    DWORD type = 0;
    WCHAR name[256];
    DWORD size = 256 * 2;
    SetLastError(ERROR_SUCCESS);
    return CryptEnumProvidersW(index, nullptr, 0, &type, name, &size) ? std::wstring(name) : std::to_wstring(GetLastError());
  };
  // Five providers occupy indexes 0 to 4, so 5 is the first one past the end; the largest DWORD
  // must not wrap around to a valid entry.
  EXPECT_EQ(firstAnswer(5), L"259");
  EXPECT_EQ(firstAnswer(0xFFFFFFFF), L"259");

  WriteHive(machine, "HKEY_LOCAL_MACHINE",
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider\\Новый]\n");
  EXPECT_EQ(firstAnswer(0), L"Новый");
  EXPECT_EQ(firstAnswer(1), L"259");

  WriteHive(machine, "HKEY_LOCAL_MACHINE", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft]\n");
  EXPECT_EQ(firstAnswer(0), L"259");

  WriteHive(machine, "HKEY_LOCAL_MACHINE", "[HKEY_LOCAL_MACHINE\\SOFTWARE\n");
  EXPECT_EQ(firstAnswer(0), std::to_wstring(ERROR_BADDB));

  // A missing registry directory counts as having no providers, unlike the unparsable hive just
  // before, which is an error.
  std::filesystem::remove_all(machine.root() / "registry");
  EXPECT_EQ(firstAnswer(0), L"259");
}

}  // namespace
