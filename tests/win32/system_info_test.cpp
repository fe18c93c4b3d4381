#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

namespace {

constexpr DWORD kSystemText = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
const DWORD kUserDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

TEST(FormatMessageW, GivesSystemTextsWithTheirLineEndAndInsertsUntouched) {
  wchar_t buffer[1024] = {};
  const DWORD length = FormatMessageW(kSystemText, nullptr, ERROR_BAD_EXE_FORMAT, kUserDefault, buffer, 1024, nullptr);
  EXPECT_EQ(std::wstring(buffer), L"%1 is not a valid Win32 application.\r\n");
  EXPECT_EQ(length, std::wstring(buffer).size());
}

TEST(FormatMessageW, FailsForUnknownCodesAndSmallBuffers) {
  wchar_t buffer[8] = {};
  EXPECT_EQ(FormatMessageW(kSystemText, nullptr, 0xE0000001, kUserDefault, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(FormatMessageW(kSystemText, nullptr, ERROR_MOD_NOT_FOUND, kUserDefault, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(buffer[0], L'\0');
}

TEST(GetSystemDirectoryW, AnswersLengthOrNeededSize) {
  const std::wstring expected = L"C:\\Windows\\System32";
  wchar_t buffer[MAX_PATH] = {};
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::wstring(buffer), expected);
  wchar_t small[4] = {};
  EXPECT_EQ(GetSystemDirectoryW(small, 4), expected.size() + 1);
  EXPECT_EQ(small[0], L'\0');
}

TEST(GetLastError, IsKeptPerThread) {
  SetLastError(ERROR_MOD_NOT_FOUND);
  std::thread([] {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    SetLastError(ERROR_PROC_NOT_FOUND);
  }).join();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
