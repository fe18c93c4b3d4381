// The page's side of a FireWyrm binding, for tests: starts the binding with
// a send function that keeps each message (and fails the test for one that
// is not a single line holding one JSON object), and sends it requests.
#pragma once

#include <firewyrm.h>
#include <json/value.h>
#include <json/writer.h>  // prints values in test failures

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace firewyrm_test {

// Strict JSON text, for messages written in tests.
Json::Value ParseJson(const std::string& text);
// `text` with each name of `ids` (such as ROOT) replaced by its number, then parsed.
Json::Value Message(std::string text, const std::map<std::string, std::int64_t>& ids);

struct CreatedInstance {
  std::int64_t instance;
  std::int64_t root;  // the root script object's id
};

class FakePage {
 public:
  // The exports of the library under test.
  FakePage(FireWyrmInitFunction init, FireWyrmFinitFunction finit);
  ~FakePage();
  FakePage(const FakePage&) = delete;
  FakePage& operator=(const FakePage&) = delete;

  // The binding's answer for a message given as it is.
  std::int32_t deliverText(const std::string& text);
  // Gives the request the next id and delivers it; answers the id.
  std::int64_t post(Json::Value request);
  // Posts the request and answers the one message it brought, its reply.
  Json::Value request(Json::Value request);
  // The messages received since the last take, in order.
  std::vector<Json::Value> take();

  CreatedInstance create();
  Json::Value invoke(std::int64_t object, const std::string& name, const Json::Value& args);
  std::int32_t finit();

 private:
  static void Receive(void* context, const char* message, size_t length);

  FireWyrmFinitFunction m_finit;
  FireWyrmDeliverFunction m_deliver = nullptr;
  bool m_running = false;
  std::int64_t m_nextId = 1;
  std::mutex m_mutex;  // messages may come on the plug-in's threads
  std::vector<Json::Value> m_received;
};

}  // namespace firewyrm_test
