#include "registry.h"

#include <gtest/gtest.h>

#include "support/registry_fixture.h"
#include "support/temporary_machine.h"

namespace win32_standin {
namespace {

using test_support::HiveFile;
using test_support::WriteHive;
using test_support::WriteHiveFile;

class Registry : public testing::Test {
 protected:
  TemporaryMachine machine;
};

std::optional<DWORD> Number(Hive hive, const wchar_t* key, const wchar_t* name) {
  const RegistryKey root = LoadHive(hive);
  const RegistryKey* found = root.findKey(key);
  const RegistryValue* value = found != nullptr ? found->value(name) : nullptr;
  return value != nullptr ? value->dword() : std::nullopt;
}

TEST_F(Registry, MissingOrBareHivesAreEmpty) {
  WriteHive(machine, "HKEY_CURRENT_USER", "");
  for (const Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
    const RegistryKey root = LoadHive(hive);
    EXPECT_EQ(root, RegistryKey(HiveName(hive)));
  }
}

TEST_F(Registry, ReadsEachHiveFromItsOwnFileOnEveryQuery) {
  WriteHive(machine, "HKEY_LOCAL_MACHINE", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel]\n\"Level\"=dword:00000001\n");
  WriteHive(machine, "HKEY_CURRENT_USER", "[HKEY_CURRENT_USER\\Software\\Ardel]\n\"Level\"=dword:00000007\n");
  EXPECT_EQ(Number(Hive::LocalMachine, L"SOFTWARE\\Ardel", L"Level"), 1u);
  EXPECT_EQ(Number(Hive::CurrentUser, L"Software\\Ardel", L"Level"), 7u);

  WriteHive(machine, "HKEY_LOCAL_MACHINE", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel]\n\"Level\"=dword:00000002\n");
  EXPECT_EQ(Number(Hive::LocalMachine, L"SOFTWARE\\Ardel", L"Level"), 2u);

  std::filesystem::remove(HiveFile(machine, "HKEY_LOCAL_MACHINE"));
  EXPECT_EQ(LoadHive(Hive::LocalMachine), RegistryKey(L"HKEY_LOCAL_MACHINE"));
  EXPECT_EQ(Number(Hive::CurrentUser, L"Software\\Ardel", L"Level"), 7u);
}

TEST_F(Registry, RejectsUnreadableFilesNamingFileAndLine) {
  const struct {
    const char* text;
    const char* complaint;
  } cases[] = {
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n", "holds keys of HKEY_CURRENT_USER"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE]\n\"a\"=dword:x\n", "line 4: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteHiveFile(machine, "HKEY_LOCAL_MACHINE", c.text);
    try {
      LoadHive(Hive::LocalMachine);
      ADD_FAILURE() << "no error";
    } catch (const RegistryFileError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(HiveFile(machine, "HKEY_LOCAL_MACHINE").string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.complaint), std::string::npos) << what;
    }
  }

  std::filesystem::remove(HiveFile(machine, "HKEY_LOCAL_MACHINE"));
  std::filesystem::create_directory(HiveFile(machine, "HKEY_LOCAL_MACHINE"));
  EXPECT_THROW(LoadHive(Hive::LocalMachine), RegistryFileError);
}

}  // namespace
}  // namespace win32_standin
