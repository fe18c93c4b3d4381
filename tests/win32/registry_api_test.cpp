// The registry functions over the hive files: where HKEY_CLASSES_ROOT
// writes, text through the host's WCHAR, buffer sizes, and handles to keys
// that another call removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/registry_fixture.h"
#include "support/temporary_machine.h"

namespace {

class RegistryFunctions : public testing::Test {
 protected:
  // Creates or opens the key and hands the open handle to the caller, who has to close it. EXPECT
  // is used because the function returns a value.
  HKEY create(HKEY root, const wchar_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                              disposition),
              ERROR_SUCCESS);
    return key;
  }

  std::string hiveText(const char* hive) {
    // Binary mode keeps the line ends as stored, which the search for "\r\n" relies on.
    std::ifstream file(test_support::HiveFile(machine, hive), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  TemporaryMachine machine;
};

TEST_F(RegistryFunctions, ClassesRootWritesTheMachinesClassesAndTextRoundTrips) {
  DWORD disposition = 0;
  // The parent Velk.Test does not exist yet either, so one call creates both levels.
  HKEY key = create(HKEY_CLASSES_ROOT, L"Velk.Test\\Sub", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const std::wstring text = L"Проба";
  // A null name means the key's default value, written as "@" in the hive. The size is in bytes
  // and counts the NUL in the host's WCHAR.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  const DWORD number = 0x1a;
  ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(hiveText("HKEY_LOCAL_MACHINE").find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Velk.Test\\Sub]\r\n"
                                                "@=\"Проба\"\r\n\"Count\"=dword:0000001a"),
            std::string::npos)
      << hiveText("HKEY_LOCAL_MACHINE");

  // Reading through HKEY_LOCAL_MACHINE proves that both roots lead to the same key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Velk.Test\\Sub", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  // Without a data buffer the query gives only type and size, here six WCHARs for five letters and
  // the NUL.
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (text.size() + 1) * sizeof(WCHAR));
  WCHAR small[2];
  // A separate variable, so that size keeps the full length for the read that follows.
  DWORD smallSize = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize),
            ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, size);
  std::wstring read(text.size() + 1, L'\0');
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(read.data()), &size),
            ERROR_SUCCESS);
  // The buffer includes the stored NUL, so comparing through c_str() leaves it out.
  EXPECT_EQ(read.c_str(), text);
  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  RegCloseKey(create(HKEY_CLASSES_ROOT, L"Velk.Test\\Sub", &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
}

TEST_F(RegistryFunctions, EnumeratesAndDeletesTrees) {
  HKEY parent = create(HKEY_CURRENT_USER, L"Software\\Parent");
  // Beta is created first but must be listed second, since names are ordered without regard to
  // case.
  RegCloseKey(create(parent, L"Beta\\Deep"));
  RegCloseKey(create(parent, L"alpha"));
  WCHAR name[8];
  DWORD length = 8;
  ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The length goes in as room including the NUL and comes back without it, so it has to be set
  // again before each call.
  EXPECT_EQ(std::wstring(name, length), L"alpha");
  length = 4;  // "Beta" needs room for its NUL too
  EXPECT_EQ(RegEnumKeyExW(parent, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  length = 8;
  // Only direct children are listed, so Deep does not appear as a third entry.
  EXPECT_EQ(RegEnumKeyExW(parent, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // Held open across the deletion: the handle outlives its key, later writes through it fail with
  // ERROR_KEY_DELETED, and it still has to be closed.
  HKEY deep = create(parent, L"Beta\\Deep");
  EXPECT_EQ(RegDeleteTreeW(parent, L"beta"), ERROR_SUCCESS);
  // The first call removed the whole subtree, matching "beta" to Beta, so nothing is left to find.
  EXPECT_EQ(RegDeleteTreeW(parent, L"beta"), ERROR_FILE_NOT_FOUND);
  const DWORD number = 1;
  EXPECT_EQ(RegSetValueExW(deep, L"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_KEY_DELETED);
  HKEY reopened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Parent\\Beta", 0, KEY_READ, &reopened), ERROR_FILE_NOT_FOUND);
  // The sibling key must survive the deletion.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Parent\\alpha", 0, KEY_READ, &reopened), ERROR_SUCCESS);
  RegCloseKey(reopened);
  RegCloseKey(deep);
  RegCloseKey(parent);
}

TEST_F(RegistryFunctions, DamagedHiveFailsAsABadDatabase) {
  test_support::WriteHiveFile(machine, "HKEY_CURRENT_USER", "not a registry file");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_BADDB);
  // Creating a key must fail as well, instead of starting a new hive over contents that cannot be
  // read.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
}

}  // namespace
