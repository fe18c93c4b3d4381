#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ardel_exception.h"
#include "common/text_conversion.h"

namespace {

const wchar_t kLoneHighSurrogate = static_cast<wchar_t>(0xD800);
const wchar_t kLoneLowSurrogate = static_cast<wchar_t>(0xDC00);

// Compares only the last six characters, because the words before them follow the user's language.
// An exception of another type is not caught here and fails the calling test.
void ExpectEncodeFailure(const std::function<void()>& convert) {
  try {
    convert();
    ADD_FAILURE() << "conversion succeeded";
  } catch (const ArdelExceptionEncode& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.substr(text.size() - 6), " iconv") << text;
  }
}

TEST(Cp1251, EveryDefinedByteRoundTrips) {
  // Starts at 1 because the input is NUL-terminated text, where byte 0 would read as empty; 0x98
  // is the one byte the code page leaves undefined.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x98) continue;
    SCOPED_TRACE(byte);
    const std::string narrow(1, static_cast<char>(byte));
    const std::wstring wide = Cp1251ToWide(narrow.c_str());
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(WideToCp1251(wide), narrow);
  }
}

TEST(Cp1251, CyrillicIsOneBytePerLetter) {
  EXPECT_EQ(WideToCp1251(L"Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(Cp1251ToWide("\xCF\xF0\xE8\xE2\xE5\xF2"), L"Привет");
  // The NUL ends the input, so 0xC1 is not read and one letter comes back.
  EXPECT_EQ(Cp1251ToWide("\xC0\0\xC1"), L"А");
}

TEST(Cp1251, EmptyTextNeedsNoConverter) {
  EXPECT_EQ(WideToCp1251(L""), "");
  EXPECT_EQ(Cp1251ToWide(""), L"");
}

TEST(Cp1251, UnmappableTextFails) {
  ExpectEncodeFailure([] { Cp1251ToWide("ab\x98"); });
  for (const std::wstring& text : {std::wstring(L"smile \U0001F600"), std::wstring(L"中文"),
                                   std::wstring(L"a") + kLoneHighSurrogate}) {
    ExpectEncodeFailure([&] { WideToCp1251(text); });
  }
}

TEST(Utf8, RoundTripsTheWholeRange) {
  const std::wstring wide = L"A\u00e9\u0416\u20ac\U0001D11E\U0010FFFF";
  const std::string utf8 = "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF";
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_EQ(Utf8ToWide(utf8.c_str()), wide);
  EXPECT_EQ(Utf8Text(utf8.c_str()), utf8);
}

TEST(Utf8, WideToUtf8KeepsEmbeddedNulsAndUtf8ToWideStopsAtOne) {
  EXPECT_EQ(WideToUtf8(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(Utf8ToWide("a\0b"), L"a");
  EXPECT_EQ(Utf8Text(std::string("a\0b", 3)), "a");
}

TEST(Utf8, RejectsWhatUtf16Cannot) {
  std::vector<std::wstring> badWide = {std::wstring(1, kLoneHighSurrogate), std::wstring(1, kLoneLowSurrogate),
                                       std::wstring(L"x") + kLoneHighSurrogate + L"y"};
  if (sizeof(wchar_t) == 4) badWide.push_back(std::wstring(1, static_cast<wchar_t>(0x110000)));
  for (const std::wstring& text : badWide) {
    EXPECT_THROW(WideToUtf8(text), std::range_error) << static_cast<unsigned>(text[0]);
  }
  const char* badUtf8[] = {
      "\x80",              // continuation without a lead
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong "/"
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE2\x82",          // cut short
      "\xFF",
      "12345678\xC3(",    // after a run of ASCII
  };
  // Utf8Text checks what Utf8ToWide checks, and fails the same way.
  const std::function<void(const char*)> readers[] = {[](const char* text) { Utf8ToWide(text); },
                                                      [](const char* text) { Utf8Text(text); }};
  for (const auto& read : readers) {
    for (const char* text : badUtf8) {
      try {
        read(text);
        ADD_FAILURE() << "accepted " << testing::PrintToString(std::string(text));
      } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "bad conversion");
      }
    }
  }
}

}  // namespace
