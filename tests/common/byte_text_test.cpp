/*
 * Checks the colon-separated hex form of bytes and the ending of the system directory path.
 */
#include <gtest/gtest.h>

#include "common/byte_text.h"
#include "common/system_directory.h"

namespace {

TEST(BytesToHex, JoinsLowercasePairsWithColons) {
  EXPECT_EQ(BytesToHex({0x0A, 0xFF}), "0a:ff");
  EXPECT_EQ(BytesToHex({0x00}), "00");
  EXPECT_EQ(BytesToHex({}), "");
}

TEST(GetSystemDirectoryPath, EndsInExactlyOneBackslash) {
  const std::wstring path = GetSystemDirectoryPath();
  // Stops the test here on a shorter path, which path.size() - 2 would index out of range.
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.back(), L'\\');
  EXPECT_NE(path[path.size() - 2], L'\\');
#ifndef _WIN32
  EXPECT_EQ(path, L"C:\\Windows\\System32\\");
#endif
}

}  // namespace
