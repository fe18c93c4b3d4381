#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "support/user_language.h"

namespace {

struct LocaleCase {
  const char* locale;
  bool russian;
};

// Locale names as this platform gives them: "1251" anywhere means Russian
// messages, whatever the language.
constexpr LocaleCase kLocaleCases[] = {
    {"ru_RU.UTF-8", true},
    {"bg_BG.CP1251", true},
    {"en_US.UTF-8", false},
};

TEST(IsRussianLocale, FollowsTheUsersLocaleName) {
  int tried = 0;
  for (const LocaleCase& c : kLocaleCases) {
    SCOPED_TRACE(c.locale);
    if (!test_support::UseUserLocale(c.locale)) continue;
    ++tried;
    EXPECT_EQ(IsRussianLocale(), c.russian);
    // The user's locale stays in force for the whole process.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.locale);
  }
  if (tried == 0) GTEST_SKIP() << "none of the test locales can be set in this process";
}

TEST(IsRussianLocale, ChangeOfLocaleAppliesToTheNextMessage) {
  if (!test_support::UseLanguage(test_support::Language::Russian)) GTEST_SKIP() << "no Russian locale";
  const ArdelBadParamException before;
  if (!test_support::UseLanguage(test_support::Language::English)) GTEST_SKIP() << "no English locale";
  const ArdelBadParamException after;
  EXPECT_STREQ(before.what(), "Неверный параметер");
  EXPECT_STREQ(after.what(), "Bad parameter");
}

// Where a process cannot change its user locale (Windows), ctest starts the
// program once per locale and says what the answer must be.
TEST(IsRussianLocale, AnswersAsTheEnvironmentExpects) {
  const char* expected = std::getenv("ARDEL_EXPECT_RUSSIAN");
  if (expected == nullptr) GTEST_SKIP() << "run by ctest with a locale of its choosing";
  EXPECT_EQ(IsRussianLocale(), std::string(expected) == "1") << std::setlocale(LC_CTYPE, nullptr);
}

}  // namespace
