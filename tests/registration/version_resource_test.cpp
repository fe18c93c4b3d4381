// The version resource of the plug-in library, read with the version
// queries as an installer or a browser reads it.
#include <gtest/gtest.h>
#include <windows.h>
#include <winver.h>

#include <cstring>
#include <vector>

#include "tests/registration/installed_plugin.h"

namespace {

// Reads the whole version resource into info before each test. VerQueryValueW hands out pointers
// into that block, so info must not be resized while a queried value is in use. A failed assertion
// in SetUp keeps the test body from running.
class PluginVersion : public testing::Test {
 protected:
  void SetUp() override {
    const DWORD size = GetFileVersionInfoSizeW(plugin.windowsPath().c_str(), nullptr);
    ASSERT_NE(size, 0u) << GetLastError();
    info.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(plugin.windowsPath().c_str(), 0, size, info.data())) << GetLastError();
  }

  std::wstring text(const std::wstring& name) {
    LPVOID value = nullptr;
    UINT length = 0;
    // The table name is the language 0409 followed by the code page 04e4, both in hexadecimal, the
    // same pair the Translation value must hold.
    const std::wstring path = L"\\StringFileInfo\\040904e4\\" + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length)) return L"(missing)";
    // An empty text may come without even its NUL.
    return length == 0 ? L"" : static_cast<const wchar_t*>(value);
  }

  InstalledPlugin plugin;
  std::vector<BYTE> info;
};

TEST_F(PluginVersion, FixedPartNamesADllOfVersion1403) {
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  // VS_FIXEDFILEINFO: signature, structure version, file version (2),
  // product version (2), flags mask, flags, OS, type, subtype, date (2).
  ASSERT_EQ(length, 13 * sizeof(DWORD));
  DWORD fixed[13];
  // Copying the block avoids reading it through a pointer of another type.
  std::memcpy(fixed, value, sizeof fixed);
  EXPECT_EQ(fixed[0], 0xFEEF04BDu);
  // Each version takes two DWORDs with two 16-bit parts in each: 0x00010004 is 1.4 and 0x00000003
  // is 0.3, together 1.4.0.3.
  const std::vector<DWORD> expected{0x00010004, 0x00000003, 0x00010004, 0x00000003, 0x3F, 0, 0x4, 0x2, 0};
  // Elements 2 to 10 are compared, which leaves out the structure version and the two date fields.
  EXPECT_EQ(std::vector<DWORD>(fixed + 2, fixed + 11), expected);

  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // For this value the length counts bytes: one language and one code page of two bytes each.
  ASSERT_EQ(length, 4u);
  WORD translation[2];
  std::memcpy(translation, value, sizeof translation);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04E4);
}

TEST_F(PluginVersion, StringsDescribeThePlugin) {
  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"CompanyName", L"Velk Systems"},
      {L"FileDescription", L"Velk Browser Plugin"},
      {L"FileVersion", L"1.4.0.3"},
      {L"LegalCopyright", L"Copyright 2026 Velk Systems"},
      {L"InternalName", L"npVelkBrowserPlugin"},
      {L"OriginalFilename", L"npVelkBrowserPlugin"},
      {L"ProductName", L"Velk Browser Plugin"},
      {L"ProductVersion", L"1.4.0.3"},
      {L"FileExtents", L""},
      {L"FileOpenName", L"VelkBrowserPlugin"},
      {L"MIMEType", L"application/x-velkbrowserplugin"},
  };
  // An entry expected to be empty must still be present, because text() answers "(missing)" when
  // the query fails.
  for (const auto& [name, expected] : strings) EXPECT_EQ(text(name), expected) << testing::PrintToString(name);
}

}  // namespace
