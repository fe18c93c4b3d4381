#include <gtest/gtest.h>
#include <variant.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_objects.h"
#include "variant_printer.h"

namespace {

using FB::variant;
using firebreath_test::PlainScriptObject;
using firebreath_test::ScriptedPageObject;

// NaN gets a result of its own in each target: the text "NaN", false as a bool, and a refusal as
// an int.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The value converts to T and gives `expected`.
template <typename T>
void ExpectConverts(const variant& value, const T& expected) {
  SCOPED_TRACE(::testing::PrintToString(value));
  // A refusal is caught and reported as a test failure, so the remaining rows of a table still
  // run.
  try {
    EXPECT_EQ(value.convert_cast<T>(), expected);
  } catch (const FB::bad_variant_cast& failure) {
    ADD_FAILURE() << failure.what();
  }
}

// The value does not convert to T; the failure names both types.
template <typename T>
void ExpectRefuses(const variant& value, const std::string& from, const std::string& to) {
  SCOPED_TRACE(::testing::PrintToString(value));
  try {
    // Reaching the line after the conversion means that it succeeded, which is the failure here.
    // An exception of another class is not caught and ends the test.
    value.convert_cast<T>();
    ADD_FAILURE() << "converted to " << to;
  } catch (const FB::bad_variant_cast& failure) {
    EXPECT_EQ(failure.from(), from);
    EXPECT_EQ(failure.to(), to);
  }
}

TEST(VariantText, FromTextOfEitherWidthNumbersAndBooleans) {
  struct Case {
    variant value;
    std::string utf8;
    std::wstring wide;
  };
  // Each row gives one value and its text in both widths. The length 3 keeps the zero char inside
  // "a\0b", which a plain literal would cut off after "a". Doubles take a short form without a
  // needless fraction, so 2.0 gives "2" and 0.1 gives "0.1", while NaN and the infinities are
  // spelled as JavaScript spells them.
  const Case cases[] = {
      {"plain", "plain", L"plain"},
      {std::string("\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x98\x83 \xF0\x9F\x98\x80"), "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x98\x83 \xF0\x9F\x98\x80",
       L"\u041F\u0440\u0438 \u2603 \U0001F600"},
      {L"\u041F\u0440\u0438 \u2603 \U0001F600", "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x98\x83 \xF0\x9F\x98\x80",
       L"\u041F\u0440\u0438 \u2603 \U0001F600"},
      {std::string("a\0b", 3), std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"", "", L""},
      {true, "true", L"true"},
      {false, "false", L"false"},
      {-42, "-42", L"-42"},
      {std::numeric_limits<std::uint32_t>::max(), "4294967295", L"4294967295"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808", L"-9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615", L"18446744073709551615"},
      {1.5, "1.5", L"1.5"},
      {0.1, "0.1", L"0.1"},
      {2.0, "2", L"2"},
      {1e21, "1e+21", L"1e+21"},
      {kNaN, "NaN", L"NaN"},
      {-kInfinity, "-Infinity", L"-Infinity"},
  };
  for (const Case& c : cases) {
    ExpectConverts<std::string>(c.value, c.utf8);
    ExpectConverts<std::wstring>(c.value, c.wide);
  }
}

TEST(VariantText, RefusesMalformedTextAndOtherKinds) {
  // C3 opens a two-byte UTF-8 sequence, and "(" cannot continue it.
  ExpectRefuses<std::wstring>(std::string("\xC3("), "std::string", "std::wstring");
  ExpectRefuses<std::wstring>(std::string("\xC0\xAF"), "std::string", "std::wstring");      // overlong "/"
  ExpectRefuses<std::wstring>(std::string("\xED\xA0\x80"), "std::string", "std::wstring");  // a surrogate
  // A lone surrogate has no UTF-8 form, so the wide direction refuses it too.
  ExpectRefuses<std::string>(std::wstring(1, static_cast<wchar_t>(0xD800)), "std::wstring", "std::string");
  // No kind but text, numbers and booleans has a text form: a list holding a single text is not
  // unpacked, and an empty value does not become "".
  const std::pair<variant, const char*> others[] = {
      {variant(), "empty"},
      {FB::VariantList{"a"}, "FB::VariantList"},
      {FB::VariantMap{{"a", 1}}, "FB::VariantMap"},
      {std::make_shared<PlainScriptObject>(), "FB::JSAPIPtr"},
      {std::make_shared<ScriptedPageObject>(), "FB::JSObjectPtr"},
  };
  for (const auto& [value, name] : others) {
    ExpectRefuses<std::string>(value, name, "std::string");
    ExpectRefuses<std::wstring>(value, name, "std::wstring");
  }
}

TEST(VariantBool, FromBooleansNumbersAndFourTexts) {
  // Any number but zero is true, negative and fractional ones included; NaN counts as false, as in
  // JavaScript.
  const std::pair<variant, bool> cases[] = {
      {true, true}, {false, false}, {0, false}, {7, true}, {-1LL, true}, {0u, false}, {0.0, false},
      {-0.5, true}, {kNaN, false}, {"true", true}, {"false", false}, {"1", true}, {"0", false},
      {L"true", true}, {L"0", false},
  };
  for (const auto& [value, expected] : cases) ExpectConverts<bool>(value, expected);

  // Texts must match exactly: another case, a leading space, another digit or an empty text is
  // refused and not taken as false.
  const std::pair<variant, const char*> refused[] = {
      {"yes", "std::string"}, {"TRUE", "std::string"}, {"", "std::string"}, {" 1", "std::string"},
      {L"2", "std::wstring"}, {variant(), "empty"}, {FB::VariantList{true}, "FB::VariantList"},
  };
  for (const auto& [value, from] : refused) ExpectRefuses<bool>(value, from, "bool");
}

TEST(VariantNumber, FromNumbersAndNumericTextsThatFit) {
  ExpectConverts<int>(5u, 5);
  ExpectConverts<int>(-5LL, -5);
  ExpectConverts<int>(5.0, 5);
  ExpectConverts<int>("-12", -12);
  ExpectConverts<int>(L"2147483647", 2147483647);
  // A double passes when it holds a whole number in range; 4294967295 is the largest 32-bit
  // unsigned value.
  ExpectConverts<unsigned int>(4294967295.0, 4294967295u);
  ExpectConverts<unsigned int>("4294967295", 4294967295u);
  // Negative zero equals zero, so its sign does not bar it from an unsigned type.
  ExpectConverts<unsigned int>(-0.0, 0u);
  ExpectConverts<short>(-32768, static_cast<short>(-32768));
  // Half of 2^64 - 1, rounded down, is 2^63 - 1, exactly the largest long long.
  ExpectConverts<long long>(std::numeric_limits<std::uint64_t>::max() / 2, std::numeric_limits<long long>::max());
  ExpectConverts<unsigned long long>("18446744073709551615", std::numeric_limits<unsigned long long>::max());
  ExpectConverts<double>(7, 7.0);
  // A double cannot hold 2^64 - 1; both the conversion and the literal round to 2^64, so this is
  // one conversion where exactness is not demanded.
  ExpectConverts<double>(std::numeric_limits<std::uint64_t>::max(), 18446744073709551615.0);
  ExpectConverts<double>("1.5e3", 1500.0);
  ExpectConverts<double>(L"-0.25", -0.25);
}

TEST(VariantNumber, RefusesWhatDoesNotFitOrIsNotANumber) {
  ExpectRefuses<int>(2147483648LL, "long long", "int");
  // A fraction is refused, not cut to 1, and the text "1.5" further down fares the same.
  ExpectRefuses<int>(1.5, "double", "int");
  ExpectRefuses<int>(kNaN, "double", "int");
  ExpectRefuses<int>("1.5", "std::string", "int");
  // The whole text must be the number: a leading space, a plus sign or a trailing letter each
  // spoil it.
  ExpectRefuses<int>(" 5", "std::string", "int");
  ExpectRefuses<int>("+5", "std::string", "int");
  ExpectRefuses<int>("5x", "std::string", "int");
  ExpectRefuses<int>("2147483648", "std::string", "int");
  // The rule is one-way: numbers convert to bool, but a bool is no number, neither 1 nor 0.
  ExpectRefuses<int>(true, "bool", "int");
  ExpectRefuses<unsigned int>(-1, "int", "unsigned int");
  ExpectRefuses<unsigned int>(4294967296.0, "double", "unsigned int");
  ExpectRefuses<unsigned int>("-1", "std::string", "unsigned int");
  ExpectRefuses<unsigned short>(65536, "int", "unsigned short");
  ExpectRefuses<long long>(std::numeric_limits<std::uint64_t>::max(), "unsigned long long", "long long");
  // This is 2^63, one above the largest long long. That limit itself rounds up to 2^63 as a
  // double, so a range check that compares with "not greater" would let this value through.
  ExpectRefuses<long long>(0x1p63, "double", "long long");
  ExpectRefuses<unsigned long long>(-1LL, "long long", "unsigned long long");
  ExpectRefuses<unsigned long long>(kInfinity, "double", "unsigned long long");
  ExpectRefuses<double>("abc", "std::string", "double");
  // Well-formed, but beyond the range of a double; it is refused and does not become infinity.
  ExpectRefuses<double>("1e999", "std::string", "double");
  ExpectRefuses<double>("", "std::string", "double");
  ExpectRefuses<double>(false, "bool", "double");
  ExpectRefuses<double>(variant(), "empty", "double");
}

TEST(VariantKinds, ListsMapsAndObjectsOnlyFromTheirOwnKind) {
  const auto script = std::make_shared<PlainScriptObject>();
  const auto page = std::make_shared<ScriptedPageObject>();
  const FB::VariantList list{"a", 1, FB::VariantList{true}};
  const FB::VariantMap map{{"k", L"v"}};

  ExpectConverts<FB::VariantList>(list, list);
  ExpectConverts<FB::VariantMap>(map, map);
  ExpectConverts<FB::JSAPIPtr>(script, FB::JSAPIPtr(script));
  ExpectConverts<FB::JSObjectPtr>(page, FB::JSObjectPtr(page));
  ExpectConverts<std::shared_ptr<PlainScriptObject>>(FB::JSAPIPtr(script), script);

  ExpectRefuses<FB::VariantList>(map, "FB::VariantMap", "FB::VariantList");
  ExpectRefuses<FB::VariantList>("a", "std::string", "FB::VariantList");
  ExpectRefuses<FB::VariantMap>(list, "FB::VariantList", "FB::VariantMap");
  ExpectRefuses<FB::JSAPIPtr>(page, "FB::JSObjectPtr", "FB::JSAPIPtr");
  ExpectRefuses<FB::JSObjectPtr>(script, "FB::JSAPIPtr", "FB::JSObjectPtr");
  ExpectRefuses<FB::JSObjectPtr>("page", "std::string", "FB::JSObjectPtr");
  ExpectRefuses<FB::JSObjectPtr>(list, "FB::VariantList", "FB::JSObjectPtr");

  // The page's plain data is a page object too, one without methods.
  const auto plain = variant(map).convert_cast<FB::JSObjectPtr>();
  ASSERT_TRUE(plain);
  std::string failure;
  plain->Invoke("read", {}).fail([&failure](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const FB::script_error& thrown) {
      failure = thrown.what();
    }
  });
  EXPECT_EQ(failure, "No such method: read");

  class OtherScriptObject : public FB::JSAPIAuto {
   public:
    OtherScriptObject() : FB::JSAPIAuto("<other>") {}
  };
  try {
    variant(script).convert_cast<std::shared_ptr<OtherScriptObject>>();
    ADD_FAILURE() << "a script object converted to a class it is not";
  } catch (const FB::bad_variant_cast& failure) {
    EXPECT_EQ(failure.from(), "FB::JSAPIPtr");
    EXPECT_EQ(failure.to().rfind("std::shared_ptr<", 0), 0u) << failure.to();
    EXPECT_NE(failure.to().find("OtherScriptObject>"), std::string::npos) << failure.to();
  }
}

TEST(VariantKinds, EmptyConvertsOnlyToItself) {
  const variant empty;
  EXPECT_TRUE(empty.empty());
  // Asking for a variant hands the value back as it is, so emptiness is no failure here.
  EXPECT_TRUE(empty.convert_cast<variant>().empty());
  ExpectRefuses<bool>(empty, "empty", "bool");
  ExpectRefuses<unsigned int>(empty, "empty", "unsigned int");
  ExpectRefuses<FB::VariantList>(empty, "empty", "FB::VariantList");
  ExpectRefuses<FB::VariantMap>(empty, "empty", "FB::VariantMap");
  ExpectRefuses<FB::JSAPIPtr>(empty, "empty", "FB::JSAPIPtr");
  ExpectRefuses<FB::JSObjectPtr>(empty, "empty", "FB::JSObjectPtr");
}

TEST(VariantKinds, EachValueIsKeptAsItsKind) {
  // Small integers widen to int or unsigned int and a float to double, so a member's exact type is
  // not kept. The 64-bit types are named as long long even where the platform defines them as
  // long. Null pointers of both object kinds are stored as empty, not as an object that is null.
  const std::pair<variant, const char*> cases[] = {
      {variant(), "empty"},
      {true, "bool"},
      {std::int16_t(-1), "int"},
      {std::uint8_t(1), "unsigned int"},
      {std::int32_t(1), "int"},
      {std::uint32_t(1), "unsigned int"},
      {std::int64_t(1), "long long"},
      {std::uint64_t(1), "unsigned long long"},
      {1.0f, "double"},
      {"text", "std::string"},  // a literal is text, never bool
      {L"text", "std::wstring"},
      {FB::VariantList(), "FB::VariantList"},
      {FB::VariantMap(), "FB::VariantMap"},
      {std::make_shared<PlainScriptObject>(), "FB::JSAPIPtr"},
      {std::make_shared<ScriptedPageObject>(), "FB::JSObjectPtr"},
      {FB::JSAPIPtr(), "empty"},
      {std::shared_ptr<ScriptedPageObject>(), "empty"},
  };
  for (const auto& [value, name] : cases) EXPECT_STREQ(value.get_type_name(), name);

  EXPECT_TRUE(variant(std::uint64_t(1)).is_of_type<unsigned long long>());
  // The query follows the same widening: a short is held as an int. It asks for the stored kind
  // and not for convertibility, so 1 is not an unsigned int although it would convert to one.
  EXPECT_TRUE(variant(short(1)).is_of_type<int>());
  EXPECT_FALSE(variant(1).is_of_type<unsigned int>());
  EXPECT_FALSE(variant("1").is_of_type<int>());
  EXPECT_TRUE(variant(FB::VariantList()).is_of_type<FB::VariantList>());
}

TEST(VariantKinds, ResultsOfMembersBecomeListsMapsAndObjects) {
  EXPECT_EQ(variant(std::vector<std::string>{"a", "b"}), variant(FB::VariantList{"a", "b"}));
  EXPECT_EQ(variant(std::vector<std::wstring>{L"a"}), variant(FB::VariantList{L"a"}));
  EXPECT_EQ(variant(std::map<std::string, std::wstring>{{"gost", L"1"}, {"rsa", L"2"}}),
            variant(FB::VariantMap{{"gost", L"1"}, {"rsa", L"2"}}));
  // Equality compares kinds as well as contents, so narrow "a" and wide "a" differ although each
  // converts to the other.
  EXPECT_NE(variant(std::vector<std::string>{"a"}), variant(FB::VariantList{L"a"}));

  const auto script = std::make_shared<PlainScriptObject>();
  const variant held(script);
  EXPECT_TRUE(held.is_of_type<FB::JSAPIPtr>());
  EXPECT_TRUE(held.is_of_type<std::shared_ptr<PlainScriptObject>>());
  EXPECT_EQ(held.convert_cast<std::shared_ptr<PlainScriptObject>>(), script);
  // Objects compare by identity: the same object held through another pointer type is equal, while
  // a second object of the same class is not.
  EXPECT_EQ(held, variant(FB::JSAPIPtr(script)));
  EXPECT_NE(held, variant(std::make_shared<PlainScriptObject>()));
}

}  // namespace
