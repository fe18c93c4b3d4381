#include "fake_page.h"

#include <gtest/gtest.h>

#include <utility>

#include "page_messages.h"
#include "test_plugin.h"

namespace firewyrm_test {

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseStrictly(text, value)) << text;
  return value;
}

Json::Value Message(std::string text, const std::map<std::string, std::int64_t>& ids) {
  for (const auto& [name, id] : ids) {
    // The search goes on where the number was put in. Names are replaced wherever they occur,
    // inside strings too, so no name may be part of another or of other text.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), std::to_string(id));
    }
  }
  return ParseJson(text);
}

FakePage::FakePage(FireWyrmInitFunction init, FireWyrmFinitFunction finit) : m_finit(finit) {
  EXPECT_EQ(init(&FakePage::Receive, this, &m_deliver), FIREWYRM_OK);
  m_running = m_deliver != nullptr;
}

FakePage::~FakePage() { finit(); }

std::int32_t FakePage::finit() {
  // A second call, such as the destructor's after a test's own, stops here and leaves a binding
  // started since by another page alone.
  if (!m_running) return FIREWYRM_NOT_INITIALIZED;
  m_running = false;
  return m_finit();
}

void FakePage::Receive(void* context, const char* message, size_t length) {
  auto& page = *static_cast<FakePage*>(context);
  const std::string text(message, length);
  Json::Value value;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  EXPECT_TRUE(ParseStrictly(text, value) && value.isObject()) << text;
  const std::lock_guard<std::mutex> lock(page.m_mutex);
  page.m_received.push_back(std::move(value));
}

std::int32_t FakePage::deliverText(const std::string& text) {
  if (!m_deliver) return FIREWYRM_NOT_INITIALIZED;
  return m_deliver(text.data(), text.size(), nullptr, nullptr);
}

std::int64_t FakePage::post(Json::Value request) {
  const std::int64_t id = m_nextId++;
  request["id"] = Json::Int64(id);
  EXPECT_EQ(deliverText(request.toStyledString()), FIREWYRM_OK);
  return id;
}

Json::Value FakePage::request(Json::Value request) {
  const std::int64_t id = post(std::move(request));
  const std::vector<Json::Value> messages = take();
  if (messages.size() != 1 || messages[0]["reply"] != Json::Value(Json::Int64(id))) {
    ADD_FAILURE() << "request " << id << " brought " << messages.size() << " messages, not its one reply";
    return Json::Value();
  }
  return messages[0];
}

std::vector<Json::Value> FakePage::take() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  // Emptying the list under the lock puts a message from another thread either in this take or in
  // the next.
  return std::exchange(m_received, {});
}

CreatedInstance FakePage::create() {
  const Json::Value reply = request(CreateRequest(kTestMimeType));
  const Json::Value& value = reply["value"];
  EXPECT_TRUE(value["instance"].isInt64() && value["root"]["$ref"] == "plugin") << reply;
  return CreatedInstance{value["instance"].asInt64(), value["root"]["id"].asInt64()};
}

Json::Value FakePage::invoke(std::int64_t object, const std::string& name, const Json::Value& args) {
  return request(InvokeRequest(object, name, args));
}

}  // namespace firewyrm_test
