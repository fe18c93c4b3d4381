// Values between the page and the plug-in: every kind survives the way
// there and back, texts leave as UTF-8, properties read and write.
#include <gtest/gtest.h>

#include <string>

#include "binding_fixture.h"

namespace {

using firewyrm_test::BindingTest;
using firewyrm_test::ParseJson;

using FireWyrmValues = BindingTest;

TEST_F(FireWyrmValues, EchoKeepsEveryKindOfValue) {
  const char* const values[] = {
      "null", "true", "false", "0", "-2147483648", "2147483648", "-9223372036854775808",
      "18446744073709551615", "1.5", "2.0", "-0.25", "1e+300",
      R"("")", R"("Привет, мир ✓ 𝄞")", R"("a\u0000b \"quoted\" \\ \n")",
      "[]", "[1,[2,[3,null]],\"x\"]", "{}", R"({"ключ":"значение","n":[1,{"a":null}]})",
      // Maps that look like a reference or a wrapper travel wrapped.
      R"({"$map":{"$ref":"plugin","id":1}})", R"({"$map":{"$map":{}}})",
  };
  for (const char* text : values) {
    SCOPED_TRACE(text);
    const Json::Value value = ParseJson(text);
    Json::Value args(Json::arrayValue);
    args.append(value);
    const Json::Value reply = page.invoke(created.root, "echo", args);
    EXPECT_EQ(reply["value"], value) << reply;
    EXPECT_FALSE(reply.isMember("error")) << reply;
  }
}

// The binding copies long texts past JsonCpp's reader, which must not show:
// each message reaches the plug-in as JsonCpp alone reads it.
TEST_F(FireWyrmValues, LongTextsArriveAsJsonCppReadsThem) {
  const std::string plain(5000, 'A');
  std::string escaped;
  for (int i = 0; i < 400; ++i) escaped += R"(a\"b\\c\/d\b\f\n\r\t)";
  std::string numbers;
  while (numbers.size() < 5000) numbers += "1,";
  const std::string values[] = {
      "\"" + plain + "\"",
      "\"" + escaped + "\"",
      "\"" + plain + "\\u0416\"",
      "[\"" + plain + "\",\"short\",{\"k\":\"" + escaped + "\"}]",
      "{\"" + plain + "\":\"" + plain + "\"}",
      "[1,\"x\"," + numbers + "\"y\"]",
  };
  const std::string root = std::to_string(created.root);
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 40));
    page.deliverText(R"({"id":1,"cmd":"invoke","object":)" + root + R"(,"name":"echo","args":[)" + value + "]}");
    const auto messages = page.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["value"], ParseJson(value));
  }
}

// A long text goes out as it is only when JsonCpp would write it so: one
// character it escapes, or one that is not ASCII, anywhere in the text,
// sends it through JsonCpp's writer instead.
TEST_F(FireWyrmValues, LongTextsLeaveAsJsonCppWritesThem) {
  const std::string plain(5000, 'A');
  for (const std::string special : {"\x01", "\x1F", "\"", "\\", "\x7F", "Ж", "/"}) {
    for (const size_t at : {size_t{0}, size_t{7}, size_t{31}, size_t{32}, size_t{4990}}) {
      SCOPED_TRACE(std::to_string(at) + " " + std::to_string(static_cast<unsigned char>(special[0])));
      const std::string text = plain.substr(0, at) + special + plain.substr(at);
      Json::Value args(Json::arrayValue);
      args.append(text);
      const Json::Value reply = page.invoke(created.root, "echo", args);
      EXPECT_EQ(reply["value"], text) << reply.toStyledString().substr(0, 200);
    }
  }
}

TEST_F(FireWyrmValues, TextsLeaveAsUtf8OrNotAtAll) {
  EXPECT_EQ(page.invoke(created.root, "wideText", Json::Value(Json::arrayValue))["value"], "Ключ №1");
  const Json::Value refused = page.invoke(created.root, "notUtf8", Json::Value(Json::arrayValue));
  EXPECT_EQ(refused["error"]["message"], "A text in the answer is not UTF-8") << refused;
  const Json::Value failed = page.invoke(created.root, "failNotUtf8", Json::Value(Json::arrayValue));
  EXPECT_EQ(failed["error"]["message"], "The failure's text is not UTF-8") << failed;
}

TEST_F(FireWyrmValues, PropertiesReadAndWrite) {
  EXPECT_EQ(page.request(message(R"({"cmd":"get","object":ROOT,"name":"version"})"))["value"], "1.2.3");
  const Json::Value written = page.request(message(R"({"cmd":"set","object":ROOT,"name":"label","value":["Метка",2]})"));
  EXPECT_TRUE(written.isMember("value") && written["value"].isNull()) << written;
  EXPECT_EQ(page.request(message(R"({"cmd":"get","object":ROOT,"name":"label"})"))["value"], ParseJson(R"(["Метка",2])"));
  // A read-only property takes the write and keeps its value.
  page.request(message(R"({"cmd":"set","object":ROOT,"name":"version","value":"9"})"));
  EXPECT_EQ(page.request(message(R"({"cmd":"get","object":ROOT,"name":"version"})"))["value"], "1.2.3");
  // The framework's own members answer too.
  EXPECT_EQ(page.request(message(R"({"cmd":"get","object":ROOT,"name":"valid"})"))["value"], true);
}

}  // namespace
