// Objects between the page and the plug-in: script objects handed to the
// page live until the page gives them back, page objects are called back
// and given back when the plug-in lets them go, answers come when their
// promises settle, and an instance's end takes its objects with it.
#include <PluginCore.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "binding_fixture.h"
#include "page_messages.h"

namespace {

using firewyrm_test::BindingTest;
using firewyrm_test::Message;
using firewyrm_test::ParseJson;
using firewyrm_test::SettleLaterAnswers;
using firewyrm_test::TestPluginRecord;

using FireWyrmObjects = BindingTest;

// The plug-in's requests among `messages` (those with a "cmd"), in order.
std::vector<Json::Value> RequestsAmong(const std::vector<Json::Value>& messages) {
  // Matches are appended in the order they stand in `messages`, so a test may read index 0 as the
  // request sent first.
  std::vector<Json::Value> requests;
  std::copy_if(messages.begin(), messages.end(), std::back_inserter(requests),
               [](const Json::Value& message) { return message.isMember("cmd"); });
  return requests;
}

// The reply to `id` among `messages`, or null.
Json::Value ReplyAmong(const std::vector<Json::Value>& messages, std::int64_t id) {
  for (const Json::Value& message : messages) {
    // JsonCpp compares the kind of number before its value, and its reader stores ids like these
    // as signed, so the id is made an Int64 too. A request has no "reply"; looking it up gives
    // null, which equals no id.
    if (message["reply"] == Json::Value(Json::Int64(id))) return message;
  }
  // Looking up a member of null gives null again, so a test that expects a certain text fails on
  // its comparison and does not throw.
  return Json::Value();
}

// Plays the page's answer to a request of the plug-in. The id is copied from the request, because
// the binding chose it. `value` is JSON text, so a plain string needs its own quotes inside it.
Json::Value ReplyTo(const Json::Value& request, const std::string& value) {
  Json::Value reply(Json::objectValue);
  reply["reply"] = request["id"];
  reply["value"] = ParseJson(value);
  return reply;
}

// Follows one counter through two handovers to the page and their release, watching countersAlive
// to see when the plug-in's object really dies.
TEST_F(FireWyrmObjects, ScriptObjectsLiveUntilThePageGivesThemBack) {
  const Json::Value made = page.invoke(created.root, "makeCounter", ParseJson("[5]"));
  const Json::Value counter = made["value"];
  ASSERT_EQ(counter["$ref"], "plugin") << made;
  const std::int64_t id = counter["id"].asInt64();
  const std::map<std::string, std::int64_t> ids{{"ROOT", created.root}, {"COUNTER", id}};

  // The counter starts at 5, so one increment gives 6. Reading the property by the same id must
  // then give 6 as well, which shows that both requests reach one object and not a copy.
  EXPECT_EQ(page.invoke(id, "increment", ParseJson("[]"))["value"], 6);
  EXPECT_EQ(page.request(Message(R"({"cmd":"get","object":COUNTER,"name":"count"})", ids))["value"], 6);
  // Handed over again, under the same id; the page now holds it twice.
  Json::Value args(Json::arrayValue);
  args.append(counter);
  EXPECT_EQ(page.invoke(created.root, "echo", args)["value"], counter);
  EXPECT_EQ(TestPluginRecord::countersAlive, 1);

  // makeCounter handed the counter over once and echo a second time, so a count of 2 gives back
  // all the page holds. With no owner left, the destructor takes countersAlive from 1 to 0.
  const Json::Value released = page.request(Message(R"({"cmd":"release","object":COUNTER,"count":2})", ids));
  EXPECT_TRUE(released.isMember("value") && !released.isMember("error")) << released;
  EXPECT_EQ(TestPluginRecord::countersAlive, 0) << "the host still keeps it";
  EXPECT_EQ(page.invoke(id, "increment", ParseJson("[]"))["error"]["message"], "No such object: " + std::to_string(id));
}

TEST_F(FireWyrmObjects, PageObjectsAreReadFromAndGivenBack) {
  // This is posted and not sent through request(), because the first message back is the plug-in's
  // own read call and the reply has to wait for the page.
  const std::int64_t call = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"readAll","args":[{"$ref":"page","id":7},4]})"));
  auto requests = page.take();
  ASSERT_EQ(requests.size(), 1u) << "no answer before the page's";
  EXPECT_EQ(requests[0]["cmd"], "invoke");
  EXPECT_EQ(requests[0]["object"], 7);
  EXPECT_EQ(requests[0]["name"], "read");
  EXPECT_EQ(requests[0]["args"], ParseJson("[4]"));

  // With "done" false the plug-in keeps "Пр" and must ask again. The second answer adds "ивет" and
  // ends the reading, so the reply is the joined "Привет".
  page.deliverText(ReplyTo(requests[0], R"({"data":"Пр","done":false})").toStyledString());
  requests = page.take();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["name"], "read");

  page.deliverText(ReplyTo(requests[0], R"({"data":"ивет","done":true})").toStyledString());
  // The last answer brings both the reply and the release, so each is picked out by its kind and
  // their order is left open.
  const auto messages = page.take();
  EXPECT_EQ(ReplyAmong(messages, call)["value"], "Привет");
  const auto releases = RequestsAmong(messages);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0]["cmd"], "release");
  EXPECT_EQ(releases[0]["object"], 7);
  // The page handed object 7 over once. The two reads made on it do not add to the count.
  EXPECT_EQ(releases[0]["count"], 1);
}

TEST_F(FireWyrmObjects, PageFailuresReachThePluginAndComeBack) {
  const std::int64_t call = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"readAll","args":[{"$ref":"page","id":3},16]})"));
  const auto requests = page.take();
  ASSERT_EQ(requests.size(), 1u);
  // An error in place of "value" rejects the promise of the read; readAll passes that failure on
  // as its own, so the same text must return in the reply to `call`.
  page.deliverText(R"({"reply":)" + requests[0]["id"].asString() + R"(,"error":{"message":"Чтение прервано"}})");
  EXPECT_EQ(ReplyAmong(page.take(), call)["error"]["message"], "Чтение прервано");
}

TEST_F(FireWyrmObjects, AnUnreadableReplyFailsTheCallItAnswers) {
  const std::int64_t call = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"readAll","args":[{"$ref":"page","id":3},16]})"));
  const auto requests = page.take();
  ASSERT_EQ(requests.size(), 1u);
  page.deliverText(R"({"reply":)" + requests[0]["id"].asString() + R"(,"value":{"data":"\ud800","done":true}})");
  EXPECT_EQ(ReplyAmong(page.take(), call)["error"]["message"], "Malformed message: not one JSON object");
}

TEST_F(FireWyrmObjects, AnObjectWhoseAnswerIsLostIsGivenUp) {
  const Json::Value counter = page.invoke(created.root, "makeCounter", ParseJson("[1]"))["value"];
  const std::int64_t id = counter["id"].asInt64();
  EXPECT_EQ(page.invoke(id, "garbledIncrement", ParseJson("[]"))["error"]["message"],
            "A text in the answer is not UTF-8");
  // The page cannot know what the lost answer did, so the object ends.
  EXPECT_EQ(page.invoke(id, "increment", ParseJson("[]"))["error"]["message"], "The object is no longer valid");
  EXPECT_EQ(TestPluginRecord::countersAlive, 0);
  // The root stays whatever its answers: its calls do not build on each other.
  EXPECT_EQ(page.invoke(created.root, "notUtf8", ParseJson("[]"))["error"]["message"],
            "A text in the answer is not UTF-8");
  EXPECT_EQ(page.invoke(created.root, "echo", ParseJson("[2]"))["value"], 2);
}

TEST_F(FireWyrmObjects, OnePageObjectHandedOverTwiceIsGivenBackTwice) {
  // The page's object both as the target and inside the arguments: the
  // plug-in passes it back to the page as the page's own reference, and
  // lets it go as soon as the call is sent.
  const std::int64_t call = page.post(message(
      R"({"cmd":"invoke","object":ROOT,"name":"callPage","args":[{"$ref":"page","id":9},"compare",[{"$ref":"page","id":9},"x"]]})"));
  const auto requests = page.take();
  // Both messages are there before the page has answered: callPage keeps nothing of the target
  // while its answer is awaited.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["cmd"], "invoke");
  EXPECT_EQ(requests[0]["object"], 9);
  EXPECT_EQ(requests[0]["name"], "compare");
  EXPECT_EQ(requests[0]["args"], ParseJson(R"([{"$ref":"page","id":9},"x"])"));
  EXPECT_EQ(requests[1]["cmd"], "release");
  EXPECT_EQ(requests[1]["object"], 9);
  // One message named object 9 twice, as target and inside the list, and a single release with
  // count 2 covers both.
  EXPECT_EQ(requests[1]["count"], 2);

  page.deliverText(ReplyTo(requests[0], R"({"same":true})").toStyledString());
  const auto messages = page.take();
  // Only the reply is left to come, since the object was given back earlier.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ReplyAmong(messages, call)["value"], ParseJson(R"({"same":true})"));
}

TEST_F(FireWyrmObjects, AnswersComeWhenTheirPromisesSettle) {
  const std::int64_t later = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"later","args":["Ждали"]})"));
  EXPECT_TRUE(page.take().empty());
  EXPECT_EQ(page.invoke(created.root, "echo", ParseJson("[1]"))["value"], 1) << "a later request answers first";

  // The promise is settled on another thread, so the reply does not depend on the thread that made
  // the request. The join makes sure settling is over before the messages are taken. The answer is
  // 1 because one later() call was waiting.
  std::thread settler([] { EXPECT_EQ(SettleLaterAnswers(), 1); });
  settler.join();
  const auto messages = page.take();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["reply"], Json::Value(Json::Int64(later)));
  EXPECT_EQ(messages[0]["value"], "Ждали");
}

TEST_F(FireWyrmObjects, CreateNamesThePluginForItsMimeType) {
  const Json::Value created = page.request(firewyrm_test::CreateRequest(firewyrm_test::kTestMimeType))["value"];
  EXPECT_EQ(created["name"], firewyrm_test::kTestPluginName);
  EXPECT_EQ(created["description"], std::string(firewyrm_test::kTestPluginDescription) + firewyrm_test::kTestMimeType);
}

TEST_F(FireWyrmObjects, DestroyEndsTheInstanceAndItsObjects) {
  // The record runs on through all tests of the process, so the test compares with the number
  // found here and not with zero.
  const int shutdowns = TestPluginRecord::shutdowns;
  page.invoke(created.root, "makeCounter", ParseJson("[1]"));
  const std::int64_t reading = page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"readAll","args":[{"$ref":"page","id":4},1]})"));
  const auto read = page.take();
  // Taking the read request now leaves only what destroy brings for the next take.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(FB::PluginCore::liveInstanceCount(), 1u);

  // Destroy brings more than its own reply here, the failed read and a release, so it is posted
  // and the messages are sorted out afterwards.
  const std::int64_t destroy = page.post(Message(R"({"cmd":"destroy","instance":INSTANCE})", {{"INSTANCE", created.instance}}));
  const auto messages = page.take();
  EXPECT_EQ(TestPluginRecord::shutdowns, shutdowns + 1);
  EXPECT_EQ(TestPluginRecord::countersAlive, 0);
  EXPECT_EQ(FB::PluginCore::liveInstanceCount(), 0u);
  EXPECT_TRUE(ReplyAmong(messages, destroy)["value"].isNull());
  EXPECT_EQ(ReplyAmong(messages, reading)["error"]["message"], "The object is no longer valid")
      << "its read can no longer be answered";
  const auto releases = RequestsAmong(messages);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0]["object"], 4);

  // The page's late answer and its calls find nothing.
  page.deliverText(ReplyTo(read[0], R"({"data":"","done":true})").toStyledString());
  // The read that this answer belongs to has already failed, so the answer is accepted without any
  // message in return.
  EXPECT_TRUE(page.take().empty());
  EXPECT_EQ(page.invoke(created.root, "echo", ParseJson("[1]"))["error"]["message"],
            "No such object: " + std::to_string(created.root));
}

TEST_F(FireWyrmObjects, FinitEndsEverythingAndSendsNothingMore) {
  const int shutdowns = TestPluginRecord::shutdowns;
  page.invoke(created.root, "makeCounter", ParseJson("[1]"));
  page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"readAll","args":[{"$ref":"page","id":4},1]})"));
  page.post(message(R"({"cmd":"invoke","object":ROOT,"name":"later","args":[1]})"));
  // Drops the read request sent so far, so that the empty take after the end speaks only of what
  // came later.
  page.take();

  EXPECT_EQ(page.finit(), FIREWYRM_OK);
  EXPECT_EQ(TestPluginRecord::shutdowns, shutdowns + 1);
  EXPECT_EQ(TestPluginRecord::countersAlive, 0);
  EXPECT_EQ(FB::PluginCore::liveInstanceCount(), 0u);
  // The later() call is still waiting in the plug-in's list, which outlives the binding. Settling
  // it now must find nobody to send to.
  SettleLaterAnswers();
  EXPECT_TRUE(page.take().empty());
  // FakePage keeps its deliver function after finit(), so this call does reach the binding and the
  // code is the binding's own.
  EXPECT_EQ(page.deliverText("{}"), FIREWYRM_NOT_INITIALIZED);
  // Called directly, because a second page.finit() would answer from its own flag without asking
  // the binding.
  EXPECT_EQ(FireWyrm_Finit(), FIREWYRM_NOT_INITIALIZED);

  // The binding starts again, once.
  firewyrm_test::FakePage again(FireWyrm_Init, FireWyrm_Finit);
  FireWyrmDeliverFunction deliver = nullptr;
  // Refused while `again` runs. The echo below shows that the refused start left the running
  // binding and its page connected.
  EXPECT_EQ(FireWyrm_Init([](void*, const char*, size_t) {}, nullptr, &deliver), FIREWYRM_ALREADY_INITIALIZED);
  EXPECT_EQ(again.invoke(again.create().root, "echo", ParseJson("[2]"))["value"], 2);
}

}  // namespace
