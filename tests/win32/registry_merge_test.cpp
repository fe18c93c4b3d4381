#include "registry_merge.h"

#include <gtest/gtest.h>

#include "registry_file.h"

namespace win32_standin {
namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n";

TEST(RegistryMerge, SetsTheAdditionsAndKeepsTheRest) {
  const std::string hive = std::string(kHeader) +
                           "; kept as written while nothing changes\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel]\r\n\"Level\"=dword:00000001\r\n\"Name\"=\"old\"\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Kept\"=\"yes\"\r\n";
  const std::string additions =
      std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\software\\ardel]\r\n\"name\"=\"new\"\r\n\"Extra\"=dword:00000002\r\n";

  RegistryKey expected = ParseRegistryFile(hive);
  expected.createKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel").setValue(L"Name", RegistryValue::String(L"new"));
  expected.createKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Ardel").setValue(L"Extra", RegistryValue::Dword(2));
  const std::string merged = MergeRegistryFiles(hive, additions);
  EXPECT_EQ(ParseRegistryFile(merged), expected);

  EXPECT_EQ(MergeRegistryFiles(merged, additions), merged);
  EXPECT_EQ(MergeRegistryFiles(hive, std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"), hive);
  EXPECT_EQ(ParseRegistryFile(MergeRegistryFiles("", additions)), ParseRegistryFile(additions));
  EXPECT_THROW(MergeRegistryFiles(hive, "[HKEY_LOCAL_MACHINE\n"), RegistryFileError);
}

}  // namespace
}  // namespace win32_standin
