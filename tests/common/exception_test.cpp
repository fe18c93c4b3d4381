/*
 * Checks the narrow and wide texts that the exceptions carry, and how they behave when copied or
 * caught by a base type. The framed messages are table-driven: each row makes an exception and
 * computes the texts expected for a language. The user language has to be set before the exception
 * is made, because the text is fixed at construction. Separate tests cover ready-made text, text
 * that cannot be converted, and the error code of a failed signature check.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <windows.h>

#include <functional>
#include <stdexcept>

#include "common/ardel_exception.h"
#include "common/text_conversion.h"
#include "support/user_language.h"

namespace {

using test_support::InLanguage;
using test_support::Language;

// The wording depends on the system and its language, so the expected text is fetched at run time.
// The zeroed buffer makes a code without text read as empty.
std::string SystemText(DWORD code) {
  wchar_t buffer[1024] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1024, nullptr);
  return WideToUtf8(buffer);
}

// Holds functions and not finished values, since the results depend on the language and on the
// error state at the time of the call. `make` returns the base class by value, which slices off
// the derived part, so both texts must live in ArdelException itself.
struct MessageCase {
  const char* name;
  std::function<ArdelException()> make;
  std::function<std::string(Language)> utf8;
  std::function<std::string(Language)> wide;  // as UTF-8, for comparison
};

// Converts through ArdelException, so this comparison relies on ready-made text being kept as
// given, which KeepsReadyMadeTextInBothForms checks.
std::string Utf8Of(const wchar_t* wide) {
  return ArdelException(wide).what();
}

const char kXmlPrefixRu[] = "Ошибка библиотеки libXml2. Строка ";
const char kXmlPrefixEn[] = "Error in libXml2 libary. Line ";

std::vector<MessageCase> MessageCases() {
  return {
      {"Encode", [] { return ArdelExceptionEncode(L"iconv"); },
       [](Language l) { return std::string(InLanguage(l, "Ошибка кодировки: iconv", "Encod iconv")); },
       [](Language l) { return std::string(InLanguage(l, "Ошибка кодировки: iconv", "Encod iconv")); }},
      {"BadParam", [] { return ArdelBadParamException(); },
       [](Language l) { return std::string(InLanguage(l, "Неверный параметер", "Bad parameter")); },
       [](Language l) { return std::string(InLanguage(l, "Неверный параметер", "Bad parameter")); }},
      {"LibXml2WithoutLibraryError",
       [] {
         // Drops any error left by an earlier parse, which would otherwise be added after the
         // function name.
         xmlResetLastError();
         return ArdelLibXml2Exception(270, "xmlReadMemory");
       },
       [](Language l) { return InLanguage(l, kXmlPrefixRu, kXmlPrefixEn) + std::string("270 : xmlReadMemory"); },
       [](Language l) { return std::string(InLanguage(l, kXmlPrefixRu, kXmlPrefixEn)); }},
      {"LibXml2WithLibraryError",
       [] {
         xmlResetLastError();
         // The unclosed element makes the parse fail and leaves a last error; the two options only
         // silence its printing. xmlFreeDoc accepts the null document.
         xmlFreeDoc(xmlReadMemory("<a>", 3, nullptr, nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
         return ArdelLibXml2Exception(-3, "xmlReadMemory");
       },
       [](Language l) {
         // Reads the error that `make` left behind, so nothing may parse or reset it between the
         // two calls.
         return InLanguage(l, kXmlPrefixRu, kXmlPrefixEn) + std::string("-3 : xmlReadMemory. ") +
                xmlGetLastError()->message;
       },
       [](Language l) { return std::string(InLanguage(l, kXmlPrefixRu, kXmlPrefixEn)); }},
      {"LastErrorWithSystemText",
       [] {
         // Set directly before the exception is made, as another system call in between could
         // change the code.
         SetLastError(ERROR_MOD_NOT_FOUND);
         return ArdelGetLastErrorException(12, L"LoadLibraryW");
       },
       [](Language l) {
         return InLanguage(l, " Ошибка ", " Error ") + std::string("126( ") + SystemText(ERROR_MOD_NOT_FOUND) +
                " )  Line 12 : LoadLibraryW";
       },
       [](Language) { return std::string(); }},
      {"LastErrorWithoutSystemText",
       [] {
         // Bit 29 marks an application-defined code, which the system has no text for, so the
         // bracketed part is missing. The top bit shows that the code is printed unsigned:
         // 3758096385, not a negative number.
         SetLastError(0xE0000001);
         return ArdelGetLastErrorException(7, L"VerQueryValueW");
       },
       [](Language l) { return InLanguage(l, " Ошибка ", " Error ") + std::string("3758096385 Line 7 : VerQueryValueW"); },
       [](Language) { return std::string(); }},
  };
}

class ExceptionMessages : public testing::TestWithParam<Language> {};

TEST_P(ExceptionMessages, AreFramedInTheUsersLanguage) {
  const Language language = GetParam();
  if (!test_support::UseLanguage(language)) GTEST_SKIP() << "no " << LanguageName(language) << " locale here";
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.name);
    const ArdelException exception = c.make();
    EXPECT_EQ(exception.what(), c.utf8(language));
    const std::string wide = c.wide(language);
    EXPECT_EQ(Utf8Of(exception.wideWhat()), wide);
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ExceptionMessages,
                         testing::Values(Language::Russian, Language::English),
                         [](const auto& info) { return std::string(LanguageName(info.param)); });

TEST(ArdelException, KeepsReadyMadeTextInBothForms) {
  // U+1D11E lies beyond 16 bits: four bytes in UTF-8, and a surrogate pair where wchar_t is two
  // bytes wide.
  const ArdelException exception(L"Сбой: \U0001D11E");
  EXPECT_STREQ(exception.what(), "Сбой: \xF0\x9D\x84\x9E");
  EXPECT_STREQ(exception.wideWhat(), L"Сбой: \U0001D11E");
}

TEST(ArdelException, LoneSurrogateBecomesTheRangeError) {
  const std::wstring broken(1, static_cast<wchar_t>(0xD800));
  try {
    // The conversion fails inside the constructor, so std::range_error leaves this line and no
    // ArdelException is ever thrown.
    throw ArdelException(broken);
  } catch (const std::range_error& error) {
    EXPECT_STREQ(error.what(), "bad conversion");
    return;
  } catch (...) {
  }
  // Reached when another type was caught.
  ADD_FAILURE() << "expected std::range_error";
}

TEST(ArdelExceptionSignVerify, KeepsCodeThroughCopyAndBaseCatch) {
  try {
    throw ArdelExceptionSignVerify(L"подпись неверна", 0xE0700019u);
  } catch (const std::exception& caught) {
    // The cast succeeds only if the object kept its full type while being caught as
    // std::exception.
    const auto* signVerify = dynamic_cast<const ArdelExceptionSignVerify*>(&caught);
    ASSERT_NE(signVerify, nullptr);
    const ArdelExceptionSignVerify copy = *signVerify;
    EXPECT_EQ(copy.errorCode(), 0xE0700019u);
    EXPECT_STREQ(copy.what(), "подпись неверна");
    EXPECT_STREQ(copy.wideWhat(), L"подпись неверна");
  }
}

}  // namespace
