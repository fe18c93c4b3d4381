// The page's side of the FireWyrm binding for fuzzing: starts the binding
// over the plug-in and keeps what it sends. Whatever the page sent, every
// message of the binding must be one line holding one JSON object; anything
// else aborts, which the fuzzer reports.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <firewyrm.h>

namespace fuzz {

class FireWyrmPage {
 public:
  FireWyrmPage();
  ~FireWyrmPage();
  FireWyrmPage(const FireWyrmPage&) = delete;
  FireWyrmPage& operator=(const FireWyrmPage&) = delete;

  // Delivers a message as it is.
  void deliverText(const std::string& text);
  // Answers the plug-in's requests with `answerPage` until it sends no more.
  void answerPluginRequests();
  // Gives `request` the next id, delivers it and answers the plug-in's own
  // requests with `answerPage` until the reply comes; null when none came.
  Json::Value request(Json::Value request);
  // The messages received since the last take, in order.
  std::vector<Json::Value> take();

  // The page's answer to one request of the plug-in (its "cmd", "name"...):
  // a reply message without "reply", which the page fills in.
  std::function<Json::Value(const Json::Value& pluginRequest)> answerPage;

  // Creates an instance of the plug-in; answers its root object's id, or -1.
  std::int64_t create();
  Json::Value invoke(std::int64_t object, const std::string& name, const Json::Value& args);

 private:
  static void Receive(void* context, const char* message, size_t length);
  // Answers the plug-in's requests among `messages`; keeps the rest.
  void answerRequests(std::vector<Json::Value>& messages);

  FireWyrmDeliverFunction m_deliver = nullptr;
  std::int64_t m_nextId = 1;
  std::mutex m_mutex;  // messages may come on the plug-in's threads
  std::vector<Json::Value> m_received;
};

}  // namespace fuzz
