/*
 * Plays the page to a running binding, with JSON text passing both ways. What the binding sends is
 * checked in Receive and queued under a mutex, and take empties that queue in one step, so parsing
 * and answering happen outside the lock. A request is delivered first, then rounds of taking
 * messages and answering the plug-in's own commands follow until one message carries the request's
 * id. The binding starts and ends with the object, and a refusal at either point aborts.
 */
#include "firewyrm_page.h"

#include <json/writer.h>

#include <cstdlib>
#include <utility>

#include "firewyrm/page_messages.h"
#include "plugin/plugin_identity.h"

namespace fuzz {

namespace {

// A page that keeps answering a plug-in that keeps asking stops after this
// many exchanges: the input is done with, not the process.
constexpr int kRounds = 64;

std::string Written(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

}  // namespace

FireWyrmPage::FireWyrmPage() {
  if (FireWyrm_Init(&FireWyrmPage::Receive, this, &m_deliver) != FIREWYRM_OK) std::abort();
}

FireWyrmPage::~FireWyrmPage() {
  if (FireWyrm_Finit() != FIREWYRM_OK) std::abort();
}

void FireWyrmPage::Receive(void* context, const char* message, size_t length) {
  auto& page = *static_cast<FireWyrmPage*>(context);
  const std::string text(message, length);
  Json::Value value;
  if (text.find('\n') != std::string::npos || !firewyrm_test::ParseStrictly(text, value) || !value.isObject()) std::abort();
  const std::lock_guard<std::mutex> lock(page.m_mutex);
  page.m_received.push_back(std::move(value));
}

void FireWyrmPage::deliverText(const std::string& text) {
  if (m_deliver(text.data(), text.size(), nullptr, nullptr) != FIREWYRM_OK) std::abort();
}

std::vector<Json::Value> FireWyrmPage::take() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return std::exchange(m_received, {});
}

// A message with "cmd" is a request from the plug-in; the others are put back in their order, so
// request can look for its reply among them.
void FireWyrmPage::answerRequests(std::vector<Json::Value>& messages) {
  std::vector<Json::Value> rest;
  for (Json::Value& message : messages) {
    if (!message.isMember("cmd")) {
      rest.push_back(std::move(message));
      continue;
    }
    Json::Value answer = answerPage ? answerPage(message) : Json::Value(Json::objectValue);
    // A successful answer carries "value" even if the callback set none: an empty object answering
    // id 7 goes out with a null "value" and "reply" 7.
    if (!answer.isMember("error")) answer["value"] = answer.get("value", Json::Value());
    answer["reply"] = message["id"];
    deliverText(Written(answer));
  }
  messages = std::move(rest);
}

void FireWyrmPage::answerPluginRequests() {
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Json::Value> messages = take();
    if (messages.empty()) return;
    answerRequests(messages);
  }
}

Json::Value FireWyrmPage::request(Json::Value request) {
  const Json::Value id = Json::Int64(m_nextId++);
  request["id"] = id;
  deliverText(Written(request));
  // Each answer to the plug-in may bring further requests, and in the end the reply.
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Json::Value> messages = take();
    // Nothing here waits: an empty queue ends the exchange with a null result. Taken messages that
    // are not the reply sought are dropped.
    if (messages.empty()) break;
    answerRequests(messages);
    for (Json::Value& message : messages) {
      if (message["reply"] == id) return message;
    }
  }
  return Json::Value();
}

std::int64_t FireWyrmPage::create() {
  // Without a reply, each lookup in the null value gives null again, so the result is -1.
  const Json::Value root = request(firewyrm_test::CreateRequest(kPluginMimeType))["value"]["root"]["id"];
  return root.isInt64() ? root.asInt64() : -1;
}

Json::Value FireWyrmPage::invoke(std::int64_t object, const std::string& name, const Json::Value& args) {
  return request(firewyrm_test::InvokeRequest(object, name, args));
}

}  // namespace fuzz
