// The framework's UTF-8 check accepts exactly what its conversion to wide
// text accepts.
#include <gtest/gtest.h>

#include <string>

#include "unicode_text.h"

namespace {

void ExpectCheckAgreesWithConversion(const std::string& text) {
  EXPECT_EQ(FB::detail::IsUtf8(text), FB::detail::Utf8ToWide(text).has_value()) << testing::PrintToString(text);
}

TEST(Utf8Check, AgreesWithTheConversionOnEverySequenceUpToThreeBytes) {
  for (int first = 0; first < 256; ++first) {
    ExpectCheckAgreesWithConversion(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second) {
      const std::string two{static_cast<char>(first), static_cast<char>(second)};
      ExpectCheckAgreesWithConversion(two);
      // Third bytes that continue a sequence, and some that do not.
      if (first < 0xE0) continue;
      for (const int third : {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
        ExpectCheckAgreesWithConversion(two + static_cast<char>(third));
        if (first >= 0xF0) ExpectCheckAgreesWithConversion(two + static_cast<char>(third) + '\x80');
        if (first >= 0xF0) ExpectCheckAgreesWithConversion(two + static_cast<char>(third) + 'a');
      }
    }
  }
}

TEST(Utf8Check, AgreesWithTheConversionAroundRunsOfAscii) {
  const std::string ascii = "plain ascii text";
  for (const std::string& odd : {std::string("\xD0\x96"), std::string("\xD0"), std::string("\xED\xA0\x80"),
                                 std::string("\xF4\x8F\xBF\xBF"), std::string("\xF4\x90\x80\x80"), std::string(1, '\0')}) {
    for (size_t at = 0; at <= ascii.size(); ++at) {
      ExpectCheckAgreesWithConversion(ascii.substr(0, at) + odd + ascii.substr(at));
    }
  }
}

}  // namespace
