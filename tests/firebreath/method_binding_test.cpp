// make_method and make_property between the page's arguments and plain members.
#include <JSAPIAuto.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_objects.h"
#include "variant_printer.h"

namespace {

using FB::variant;
using FB::VariantList;
using firebreath_test::ScriptedPageObject;

// Members of the shapes a plug-in binds; each records that it ran.
class BindingApi : public FB::JSAPIAuto {
 public:
  BindingApi() : FB::JSAPIAuto("<binding>") {
    registerMethod("sign", FB::make_method(this, &BindingApi::sign));
    registerMethod("signText", FB::make_method(this, &BindingApi::signText));
    registerMethod("profiles", FB::make_method(this, &BindingApi::profiles));
    registerMethod("systems", FB::make_method(this, &BindingApi::systems));
    registerMethod("stream", FB::make_method(this, &BindingApi::stream));
    registerMethod("read", FB::make_method(this, &BindingApi::read));
    registerMethod("report", FB::make_method(this, &BindingApi::report));
    registerMethod("failing", FB::make_method(this, &BindingApi::failing));
    registerMethod("echoWide", FB::make_method(this, &BindingApi::echoWide));
    registerMethod("lendText", FB::make_method(this, &BindingApi::lendText));
    registerProperty("version", FB::make_property(this, &BindingApi::version));
  }

  std::string sign(const std::string& session, const std::string& data, bool detached) {
    ran.push_back("sign");
    return session + "/" + data + (detached ? "/detached" : "/attached");
  }
  std::wstring signText(const std::string& session, const std::wstring& text) {
    ran.push_back("signText");
    return std::wstring(session.begin(), session.end()) + L":" + text;
  }
  std::vector<std::wstring> profiles(const std::string& type) {
    ran.push_back("profiles");
    return {std::wstring(type.begin(), type.end()), L"\u0434\u0432\u0430"};
  }
  std::vector<std::string> systems() const { return {"gost", "rsa"}; }
  std::shared_ptr<BindingApi> stream(const std::string&, const std::shared_ptr<FB::JSObject>& page, bool) {
    ran.push_back("stream");
    lastPage = page;
    return std::make_shared<BindingApi>();
  }
  FB::Promise<variant> read(unsigned int size) {
    ran.push_back("read " + std::to_string(size));
    return pending.promise();
  }
  variant report() const { return FB::VariantMap{{"plugin", L"1.0"}}; }
  bool failing(const std::string&) { throw std::runtime_error("the member's own failure"); }
  std::wstring echoWide(const std::wstring& text) { return text; }
  variant lendText(const FB::WideTextArgument& text) {
    lentUtf8 = text.utf8();
    lentWide = text.wide();
    return text.utf8() != nullptr ? variant(*text.utf8()) : variant(*text.wide());
  }
  std::string version() const { return "1.2.3.4"; }

  std::vector<std::string> ran;
  std::shared_ptr<FB::JSObject> lastPage;
  FB::Deferred<variant> pending;
  const std::string* lentUtf8 = nullptr;
  const std::wstring* lentWide = nullptr;
};

// The what() of the call's failure; the call itself must not throw.
std::string FailureOf(BindingApi& api, const std::string& method, const VariantList& args) {
  // Invoke stands outside the try block, so an exception thrown by the call itself ends the test
  // instead of passing for a rejected answer.
  const FB::Promise<variant> answer = api.Invoke(method, args);
  EXPECT_TRUE(answer.isRejected()) << method;
  try {
    answer.value();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return "(answered)";
}

TEST(MethodBinding, ArgumentsAreCheckedPositionByPosition) {
  struct Case {
    const char* method;
    VariantList args;
    const char* message;
  };
  // Positions in the messages count from 1, and the earliest bad position wins. With a list first
  // and four arguments, "sign" complains about index 1 and not about the count. "signText" given
  // one list reports its conversion, not the absent second argument.
  const Case cases[] = {
      {"sign", {"s", "d"}, "Error: Argument 3 is not optional."},
      {"sign", {}, "Error: Argument 1 is not optional."},
      {"sign", {"s", "d", true, 1}, "Too many arguments, expected 3."},
      {"sign", {VariantList(), "d", true, 1}, "Invalid argument conversion from FB::VariantList to std::string at index 1"},
      {"sign", {"s", "d", "maybe"}, "Invalid argument conversion from std::string to bool at index 3"},
      {"sign", {variant(), "d", true}, "Invalid argument conversion from empty to std::string at index 1"},
      {"signText", {VariantList()}, "Invalid argument conversion from FB::VariantList to std::string at index 1"},
      {"signText", {"s", FB::VariantMap()}, "Invalid argument conversion from FB::VariantMap to std::wstring at index 2"},
      {"profiles", {}, "Error: Argument 1 is not optional."},
      {"profiles", {"a", "b"}, "Too many arguments, expected 1."},
      {"profiles", {VariantList(), "b"}, "Too many arguments, expected 1."},  // the last position checks the count first
      {"stream", {"s", "page", true}, "Invalid argument conversion from std::string to FB::JSObjectPtr at index 2"},
      {"stream", {"s", std::make_shared<BindingApi>(), true},
       "Invalid argument conversion from FB::JSAPIPtr to FB::JSObjectPtr at index 2"},
      {"read", {-1}, "Invalid argument conversion from int to unsigned int at index 1"},
      {"read", {"4294967296"}, "Invalid argument conversion from std::string to unsigned int at index 1"},
  };
  for (const Case& c : cases) {
    // A new object for each case, so `ran` can hold only what this case caused.
    BindingApi api;
    SCOPED_TRACE(c.method);
    EXPECT_EQ(FailureOf(api, c.method, c.args), c.message);
    EXPECT_TRUE(api.ran.empty()) << "the member ran";
    // FailureOf compares only the text, so a second call checks the exception's class. That the
    // answer is rejected was already checked above.
    try {
      api.Invoke(c.method, c.args).value();
    } catch (const FB::invalid_arguments&) {
    } catch (...) {
      ADD_FAILURE() << "not FB::invalid_arguments";
    }
  }
}

// The member reads the page's text as it came, but gets, and is refused,
// what a wide-text member gets and is refused.
TEST(MethodBinding, AWideTextArgumentConvertsAsWideTextButLendsThePagesText) {
  const VariantList values = {"text \xD0\x96", std::wstring(L"wide \u0416"), 12, 1.5, true, std::string("\xD0"),
                              std::string("\xED\xA0\x80"), variant(), VariantList(), FB::VariantMap()};
  for (const variant& value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    BindingApi api;
    const VariantList args = {value};
    const FB::Promise<variant> wide = api.Invoke("echoWide", args);
    const FB::Promise<variant> lent = api.Invoke("lendText", args);
    ASSERT_EQ(lent.isRejected(), wide.isRejected());
    if (wide.isRejected()) {
      EXPECT_EQ(FailureOf(api, "lendText", args), FailureOf(api, "echoWide", args));
      continue;
    }
    EXPECT_EQ(lent.value().convert_cast<std::wstring>(), wide.value().convert_cast<std::wstring>());
    EXPECT_EQ(api.lentUtf8, args[0].text_if());
    if (value.wide_text_if() != nullptr) {
      EXPECT_EQ(api.lentWide, args[0].wide_text_if());
    }
    EXPECT_NE(api.lentUtf8 == nullptr, api.lentWide == nullptr);
  }
  BindingApi api;
  EXPECT_EQ(FailureOf(api, "lendText", {}), "Error: Argument 1 is not optional.");
  EXPECT_EQ(FailureOf(api, "lendText", {"a", "b"}), "Too many arguments, expected 1.");
}

TEST(MethodBinding, ResultsBecomePageValues) {
  BindingApi api;
  const auto page = std::make_shared<ScriptedPageObject>();
  EXPECT_EQ(api.Invoke("sign", {"s", "d", true}).value(), variant("s/d/detached"));
  // The text "0" converts to false, so the member answers as attached; the bool parameter does not
  // need a bool from the page.
  EXPECT_EQ(api.Invoke("sign", {"s", "d", "0"}).value(), variant("s/d/attached"));
  // The bytes D1 82 are UTF-8 for U+0442, so the argument must be decoded, not widened byte by
  // byte.
  EXPECT_EQ(api.Invoke("signText", {"s", "\xD1\x82"}).value(), variant(L"s:\u0442"));
  // Wide text goes into a narrow parameter, and the vector of wide strings comes back as a list
  // whose elements are still wide.
  EXPECT_EQ(api.Invoke("profiles", {L"gost"}).value(), variant(VariantList{L"gost", L"\u0434\u0432\u0430"}));
  EXPECT_EQ(api.Invoke("report", {}).value(), variant(FB::VariantMap{{"plugin", L"1.0"}}));

  const variant stream = api.Invoke("stream", {"s", page, false}).value();
  EXPECT_EQ(api.lastPage, page);
  // The variant remembers the concrete class behind the pointer, yet also converts to the base
  // pointer, through which the new object's own methods can be reached.
  EXPECT_TRUE(stream.is_of_type<std::shared_ptr<BindingApi>>());
  EXPECT_TRUE(stream.convert_cast<FB::JSAPIPtr>()->HasMethod("read"));
}

// Only members with parameters check the count; here even a list and an empty value, which would
// fail a text conversion, are dropped unread.
TEST(MethodBinding, MembersWithoutParametersIgnoreArguments) {
  BindingApi api;
  const variant systems(VariantList{"gost", "rsa"});
  EXPECT_EQ(api.Invoke("systems", {}).value(), systems);
  EXPECT_EQ(api.Invoke("systems", {"extra", VariantList(), variant()}).value(), systems);
  EXPECT_EQ(api.Invoke("report", {1, 2, 3, 4}).value(), variant(FB::VariantMap{{"plugin", L"1.0"}}));
}

TEST(MethodBinding, APromiseResultIsTheCallsAnswer) {
  BindingApi api;
  const FB::Promise<variant> answer = api.Invoke("read", {"4096"});
  // The text "4096" became a number and the member ran during Invoke, before its answer was
  // settled.
  EXPECT_EQ(api.ran, std::vector<std::string>{"read 4096"});
  EXPECT_TRUE(answer.isPending());
  // Settling the member's own deferred settles the call's answer, so the page gets the list and
  // not a promise wrapped in a value.
  api.pending.resolve(VariantList{"", true});
  EXPECT_EQ(answer.value(), variant(VariantList{"", true}));
}

TEST(MethodBinding, AMembersFailureRejectsTheAnswer) {
  BindingApi api;
  EXPECT_EQ(FailureOf(api, "failing", {"x"}), "the member's own failure");
  // The class survives as well as the text, and the caller can tell a member's failure from
  // refused arguments.
  EXPECT_THROW(api.Invoke("failing", {"x"}).value(), std::runtime_error);
}

TEST(MethodBinding, PropertyWritesAreAcceptedAndChangeNothing) {
  BindingApi api;
  EXPECT_TRUE(api.HasProperty("version"));
  EXPECT_FALSE(api.HasMethod("version"));
  EXPECT_EQ(api.GetProperty("version").value(), variant("1.2.3.4"));
  // A number, a text, an empty value and a list: no kind of value makes the write throw, and the
  // getter's answer stays the same after each.
  for (const variant& written : {variant(42), variant("5.0"), variant(), variant(VariantList{1})}) {
    EXPECT_NO_THROW(api.SetProperty("version", written));
    EXPECT_EQ(api.GetProperty("version").value(), variant("1.2.3.4"));
  }
}

}  // namespace
