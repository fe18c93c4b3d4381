// Failures answer the page: a member's exception as its exact text, and
// every malformed or unknown request as an error reply; nothing is left
// unanswered and the instance works on.
#include <gtest/gtest.h>

#include <string>

#include "binding_fixture.h"

namespace {

using firewyrm_test::BindingTest;
using firewyrm_test::kFailureText;
using firewyrm_test::ParseJson;

using FireWyrmErrors = BindingTest;

TEST_F(FireWyrmErrors, FailureRepliesWithTheExceptionText) {
  // The id given to the posted message is kept, because the reply must name it.
  const std::int64_t id = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"fail"})"));
  Json::Value expected(Json::objectValue);
  expected["reply"] = Json::Int64(id);
  expected["error"]["message"] = kFailureText;
  const auto messages = page.take();
  ASSERT_EQ(messages.size(), 1u);
  // Comparing the whole object also rules out extra fields, such as a "value" beside the error.
  EXPECT_EQ(messages[0], expected);
}

TEST_F(FireWyrmErrors, EveryBadRequestAnswersOneError) {
  const std::string root = std::to_string(created.root);
  // Long enough for the binding to copy it past JsonCpp's reader.
  const std::string longText(5000, 'A');
  struct Case {
    std::string message;
    Json::Value replyId;
    std::string error;
  };
  const std::string deep = R"({"id":19,"cmd":"get","object":1,"name":)" + std::string(1001, '[');
  const Case cases[] = {
      {"not json", Json::Value(), "Malformed message: not one JSON object"},
      {"[1,2]", Json::Value(), "Malformed message: not one JSON object"},
      // Unreadable, yet the id can be found: the error goes to it.
      {R"({"id":1,"cmd":"get"} {})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get"} x)", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"id":2,"cmd":"get"})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get" /* note */})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get","args":[1 /* " */,2]})", 1, "Malformed message: not one JSON object"},
      {"\xEF\xBB\xBF{\"id\":1,\"cmd\":\"get\"}", 1, "Malformed message: not one JSON object"},
      {R"({"cmd":"get\ud800","id":1})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get","name":"\ud800\ud800"})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get","name":"\udc00"})", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get","name":"\ud800x"})", 1, "Malformed message: not one JSON object"},
      {deep + std::string(1001, ']') + "}", 19, "Malformed message: not one JSON object"},
      {"{\"id\":1,\"cmd\":\"\xFF\"}", 1, "Malformed message: not UTF-8"},
      {"{\"id\":1,\"cmd\":\"abcdefghijklmnop\xC3\"}", 1, "Malformed message: not UTF-8"},
      {"{\"id\":1,\"cmd\":\"abcdefghijklmnop\xED\xA0\x80\"}", 1, "Malformed message: not UTF-8"},
      {R"({"id":1,"cmd":"get","cmd":")" + longText + "\"}", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":"get","name":[")" + longText + "\":1]}", 1, "Malformed message: not one JSON object"},
      {R"({"id":1,"cmd":")" + longText, 1, "Malformed message: not one JSON object"},
      {R"({"id":2.0,"cmd":"create"})", Json::Value(), "Malformed message: \"id\" must be an integer"},
      {R"({"id":2e0,"cmd":"create"})", Json::Value(), "Malformed message: \"id\" must be an integer"},
      {R"({"cmd":"create"})", Json::Value(), "Malformed message: \"id\" must be an integer"},
      {R"({"id":"7","cmd":"create"})", Json::Value(), "Malformed message: \"id\" must be an integer"},
      {R"({"id":3})", 3, "Malformed message: \"cmd\" must be a text"},
      {R"({"id":4,"cmd":"explode"})", 4, "Unknown command: explode"},
      {R"({"id":5,"cmd":"create","mimetype":"application/x-unknown"})", 5,
       "No plug-in for the MIME type application/x-unknown"},
      {R"({"id":6,"cmd":"invoke","object":999,"name":"echo","args":[1]})", 6, "No such object: 999"},
      {R"({"id":7,"cmd":"invoke","object":ROOT,"name":"nope"})", 7, "No such member: nope"},
      {R"({"id":8,"cmd":"invoke","object":ROOT,"name":"echo","args":{}})", 8,
       "Malformed message: \"args\" must be a list"},
      {R"({"id":9,"cmd":"invoke","object":ROOT,"name":"echo","args":[1,2]})", 9, "Too many arguments, expected 1."},
      {R"({"id":10,"cmd":"invoke","object":ROOT,"name":"echo","args":[{"$ref":"plugin","id":999}]})", 10,
       "No such object: 999"},
      {R"({"id":11,"cmd":"invoke","object":ROOT,"name":"echo","args":[{"$ref":"elsewhere","id":1}]})", 11,
       "Malformed message: an object reference is \"plugin\" or \"page\""},
      {R"({"id":12,"cmd":"invoke","object":ROOT,"name":"echo","args":[{"$ref":"page"}]})", 12,
       "Malformed message: an object reference needs \"$ref\" and \"id\""},
      {R"({"id":13,"cmd":"invoke","object":ROOT,"name":"echo","args":[{"$map":3}]})", 13,
       "Malformed message: \"$map\" must hold an object"},
      {R"({"id":14,"cmd":"get","object":ROOT})", 14, "Malformed message: \"name\" must be a text"},
      {R"({"id":15,"cmd":"destroy","instance":999})", 15, "No such instance: 999"},
      {R"({"id":16,"cmd":"release","object":ROOT,"count":5})", 16,
       "Object " + root + " was handed over 1 times, not 5"},
      {R"({"id":17,"cmd":"release","object":ROOT,"count":0})", 17,
       "Object " + root + " was handed over 1 times, not 0"},
      {R"({"id":18,"cmd":"readAll","object":ROOT})", 18, "Unknown command: readAll"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.message);
    std::string text = bad.message;
    if (const auto at = text.find("ROOT"); at != std::string::npos) text.replace(at, 4, root);
    EXPECT_EQ(page.deliverText(text), FIREWYRM_OK);
    const auto messages = page.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["reply"], bad.replyId) << messages[0];
    EXPECT_EQ(messages[0]["error"]["message"], bad.error) << messages[0];
  }

  // A reply that answers nothing is not answered in turn.
  EXPECT_EQ(page.deliverText(R"({"reply":77,"value":1})"), FIREWYRM_OK);
  EXPECT_TRUE(page.take().empty());
  // And the instance took no harm.
  EXPECT_EQ(page.invoke(created.root, "echo", ParseJson("[\"ok\"]"))["value"], "ok");
}

}  // namespace
