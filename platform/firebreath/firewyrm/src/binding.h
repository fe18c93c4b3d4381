// The FireWyrm binding: the page's messages in, the plug-in's out, and the
// instances, objects and calls between them (PROTOCOL.md describes the
// messages). Its lock is never held while plug-in code or the host's send
// function runs, nor while an object of the plug-in may be destroyed.
#pragma once

#include <BrowserHost.h>
#include <FactoryBase.h>
#include <PluginCore.h>
#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json_messages.h"
#include "message_outline.h"
#include "outbox.h"
#include "page_object.h"
#include "script_object_table.h"

namespace firewyrm {

class Binding final : public PageCalls, public std::enable_shared_from_this<Binding> {
 public:
  Binding(FB::FactoryBasePtr factory, Outbox::SendFunction send);

  // One message from the page; every request is answered, now or later.
  // `textRead`, if set, is called once the binding no longer reads
  // `message`, before the plug-in acts on it.
  void deliver(std::string_view message, const std::function<void()>& textRead = {});
  // Sends nothing more, destroys every instance and fails the calls into the
  // page that it has not answered.
  void finish();

  const FB::FactoryBasePtr& factory() const { return m_factory; }

  FB::Promise<FB::variant> callPage(const PageObject& object, const std::string& name,
                                    const FB::VariantList& args) override;
  void pageObjectGone(std::int64_t instance, std::int64_t id, std::int64_t handOvers) override;

 private:
  class InstanceObjects;

  struct Instance {
    FB::PluginCorePtr plugin;
    FB::BrowserHostPtr host;
  };
  struct PendingCall {
    std::int64_t instance;
    FB::Deferred<FB::variant> answer;
  };
  // What a request answers, the instance whose objects the answer hands
  // over, and the object whose method answers, if any.
  struct Answer {
    std::int64_t instance;
    FB::Promise<FB::variant> value;
    FB::JSAPIPtr object = nullptr;
  };

  // Answers what can be found of a message that cannot be read.
  void refuseUnreadable(const MessageOutline& outline, const std::string& why);
  void handleRequest(ParsedMessage& request);
  void handleReply(ParsedMessage& reply);
  Answer dispatch(ParsedMessage& request);
  Answer create(ParsedMessage& request);
  Answer destroy(ParsedMessage& request);
  Answer invoke(ParsedMessage& request);
  Answer getProperty(ParsedMessage& request);
  Answer setProperty(ParsedMessage& request);
  Answer release(ParsedMessage& request);

  std::optional<PendingCall> takePendingCall(std::int64_t id);

  void replyWhenSettled(const Json::Value& requestId, const Answer& answer);
  // Whether the reply could be written; if not, an error reply went instead.
  bool replyWith(const Json::Value& requestId, std::int64_t instance, const FB::variant& value);
  // An object whose answer the page never got may have moved on without the
  // page (a stream that signed a piece): it answers no more and is let go.
  void giveUp(std::int64_t instance, const FB::JSAPIPtr& object);
  void send(const Json::Value& message);

  // The live script object of an id the page holds, and its instance.
  std::pair<FB::JSAPIPtr, std::int64_t> scriptObject(std::int64_t id);
  std::int64_t handOver(std::int64_t instance, const FB::JSAPIPtr& object);
  void giveBack(std::int64_t id, std::int64_t count);
  std::shared_ptr<PageObject> pageObject(std::int64_t instance, std::int64_t id);

  const FB::FactoryBasePtr m_factory;
  Outbox m_outbox;

  std::mutex m_mutex;
  bool m_finished = false;
  std::int64_t m_nextInstance = 1;
  std::int64_t m_nextCall = 1;
  std::map<std::int64_t, Instance> m_instances;
  ScriptObjectTable m_scriptObjects;
  std::map<std::pair<std::int64_t, std::int64_t>, std::weak_ptr<PageObject>> m_pageObjects;
  std::map<std::int64_t, PendingCall> m_pendingCalls;
};

}  // namespace firewyrm
