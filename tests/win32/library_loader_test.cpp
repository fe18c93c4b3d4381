/*
 * Loads a real module and a text file through LoadLibraryW from a temporary system directory. It
 * covers how Windows paths are resolved, how repeated loads share one module, and which error each
 * failure leaves. Each successful load is paired with a FreeLibrary.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "support/temporary_machine.h"

namespace {

class LibraryLoader : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TEST_MODULE_PATH, machine.systemDirectory() / "module.dll");
    std::ofstream(machine.systemDirectory() / "text.dll") << "not a library";
  }

  TemporaryMachine machine;
};

TEST_F(LibraryLoader, LoadsByWindowsPathInAnyForm) {
  // Slashes, letter case of the drive, dot segments and doubled separators must all lead to the
  // same file, and a bare name is looked up in the system directory.
  for (const wchar_t* path : {L"C:\\Windows\\System32\\module.dll", L"c:/Windows/System32/module.dll",
                              L"C:\\Windows\\.\\Temp\\..\\System32\\\\module.dll", L"module.dll"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    HMODULE module = LoadLibraryW(path);
    ASSERT_NE(module, nullptr);
    FARPROC answer = GetProcAddress(module, "TestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST_F(LibraryLoader, CountsLoadsOfOneModule) {
  HMODULE first = LoadLibraryW(L"module.dll");
  HMODULE second = LoadLibraryW(L"C:\\Windows\\System32\\module.dll");
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  // Two loads need two frees, so after the first one the module must still answer.
  EXPECT_NE(GetProcAddress(second, "TestModuleAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
}

TEST_F(LibraryLoader, FailuresSetTheWindowsCodes) {
  // Leading ".." segments cannot climb above the drive, so that path means C:\module.dll, which
  // does not exist.
  const struct {
    const wchar_t* path;
    DWORD code;
  } cases[] = {
      {L"C:\\Windows\\System32\\missing.dll", ERROR_MOD_NOT_FOUND},
      {L"D:\\module.dll", ERROR_MOD_NOT_FOUND},
      {L"Windows\\System32\\module.dll", ERROR_MOD_NOT_FOUND},  // relative with folders
      {L"C:\\..\\..\\..\\module.dll", ERROR_MOD_NOT_FOUND},      // ".." stays on the drive
      {L"C:\\Windows\\System32\\text.dll", ERROR_BAD_EXE_FORMAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    // Clears any earlier code, so the check sees only what this load sets.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryW(c.path), nullptr);
    EXPECT_EQ(GetLastError(), c.code);
  }

  HMODULE module = LoadLibraryW(L"module.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(module);
}

}  // namespace
