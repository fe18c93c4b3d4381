// The page's requests and replies.
#include "binding.h"

#include <JSAPI.h>
#include <JSExceptions.h>

#include <exception>
#include <string>

#include "instance_objects.h"
#include "json_messages.h"
#include "message_error.h"
#include "message_outline.h"
#include "wire_values.h"

namespace firewyrm {

namespace {

// A failing shutdown must not keep the instance's objects alive.
void TearDown(const FB::PluginCorePtr& plugin, const FB::BrowserHostPtr& host) {
  try {
    plugin->shutdown();
  } catch (...) {
  }
  // Runs even when the shutdown threw: first the plug-in lets go of its root object, then the host
  // of what it still holds.
  plugin->releaseRootJSAPI();
  host->releaseAllJSAPIPtrs();
}

}  // namespace

Binding::Binding(FB::FactoryBasePtr factory, Outbox::SendFunction send)
    : m_factory(std::move(factory)), m_outbox(std::move(send)) {}

void Binding::deliver(std::string_view text, const std::function<void()>& textRead) {
  std::optional<ParsedMessage> parsed;
  try {
    parsed.emplace(ParseMessage(text));
  } catch (const MessageError& failure) {
    refuseUnreadable(OutlineMessage(text), failure.what());
    return;
  } catch (...) {
    // Out of memory, most likely: whoever waits is still told.
    refuseUnreadable(OutlineMessage(text), FB::FailureText(std::current_exception()));
    return;
  }
  // The message keeps what it needs: the host may free the text, which for
  // a large call is as large as its data, before the plug-in works on it.
  if (textRead) textRead();
  ParsedMessage& message = *parsed;
  if (message.json.isMember("reply")) {
    handleReply(message);
  } else {
    handleRequest(message);
  }
}

void Binding::refuseUnreadable(const MessageOutline& outline, const std::string& why) {
  // A reply is never answered, which could loop; the call it answers fails.
  if (outline.reply) {
    if (const auto call = takePendingCall(*outline.reply)) call->answer.reject(FB::script_error(why));
    return;
  }
  send(ErrorReply(outline.id ? Json::Value(Json::Int64(*outline.id)) : Json::Value(), why));
}

void Binding::handleRequest(ParsedMessage& request) {
  const Json::Value& id = request.json["id"];
  if (!IsInteger(id)) {
    send(ErrorReply(Json::Value(), "Malformed message: \"id\" must be an integer"));
    return;
  }
  try {
    replyWhenSettled(id, dispatch(request));
  } catch (...) {
    send(ErrorReply(id, FB::FailureText(std::current_exception())));
  }
}

Binding::Answer Binding::dispatch(ParsedMessage& request) {
  const std::string command = TextField(request, "cmd");
  if (command == "create") return create(request);
  if (command == "destroy") return destroy(request);
  if (command == "invoke") return invoke(request);
  if (command == "get") return getProperty(request);
  if (command == "set") return setProperty(request);
  if (command == "release") return release(request);
  throw MessageError("Unknown command: " + command);
}

void Binding::replyWhenSettled(const Json::Value& requestId, const Answer& answer) {
  const std::weak_ptr<Binding> self = weak_from_this();
  const std::int64_t instance = answer.instance;
  const FB::JSAPIWeakPtr answering = answer.object;
  answer.value
      .done([self, requestId, instance, answering](const FB::variant& value) {
        const auto binding = self.lock();
        if (binding && !binding->replyWith(requestId, instance, value)) binding->giveUp(instance, answering.lock());
      })
      .fail([self, requestId](std::exception_ptr error) {
        if (const auto binding = self.lock()) binding->send(ErrorReply(requestId, FB::FailureText(error)));
      });
}

bool Binding::replyWith(const Json::Value& requestId, std::int64_t instance, const FB::variant& value) {
  InstanceObjects objects(*this, instance);
  std::string message;
  try {
    message = WriteMessage(ValueReply(requestId, ToWire(value, objects)));
  } catch (...) {
    objects.giveBack();  // the page never learns their ids
    send(ErrorReply(requestId, FB::FailureText(std::current_exception())));
    return false;
  }
  m_outbox.send(message);
  return true;
}

void Binding::giveUp(std::int64_t instance, const FB::JSAPIPtr& object) {
  if (!object) return;
  Instance owner;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_instances.find(instance);
    if (found == m_instances.end()) return;
    owner = found->second;
  }
  // The root's calls do not build on each other; it stays.
  if (owner.plugin->getRootJSAPI() == object) return;
  object->invalidate();
  const FB::BrowserHostPtr& host = owner.host;
  for (auto held = host->retainCount(object); held > 0; --held) host->releaseJSAPIPtr(object);
}

void Binding::send(const Json::Value& message) {
  try {
    m_outbox.send(WriteMessage(message));
  } catch (...) {
    // Out of memory: nothing left to tell the page with.
  }
}

Binding::Answer Binding::create(ParsedMessage& request) {
  const std::string mimetype = TextField(request, "mimetype");
  const FB::PluginCorePtr plugin = m_factory->createPlugin(mimetype);
  if (!plugin) throw MessageError("No plug-in for the MIME type " + mimetype);
  const std::string name = m_factory->getPluginName(mimetype);
  const std::string description = m_factory->getPluginDescription(mimetype);
  const auto host = std::make_shared<FB::BrowserHost>();
  plugin->setHost(host);
  FB::JSAPIPtr root;
  try {
    plugin->onPluginReady();
    root = plugin->getRootJSAPI();
    if (!root) throw MessageError("The plug-in has no script object");
  } catch (...) {
    TearDown(plugin, host);
    throw;
  }
  std::int64_t instance = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    instance = m_nextInstance++;
    m_instances.emplace(instance, Instance{plugin, host});
  }
  const FB::VariantMap created{
      {"instance", instance}, {"root", root}, {"name", name}, {"description", description}};
  return Answer{instance, FB::Promise<FB::variant>(created)};
}

Binding::Answer Binding::destroy(ParsedMessage& request) {
  const std::int64_t id = IntegerField(request.json, "instance");
  Instance instance;
  std::vector<FB::Deferred<FB::variant>> unanswered;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_instances.find(id);
    if (found == m_instances.end()) throw MessageError("No such instance: " + std::to_string(id));
    instance = std::move(found->second);
    m_instances.erase(found);
    m_scriptObjects.removeInstance(id);
    for (auto call = m_pendingCalls.begin(); call != m_pendingCalls.end();) {
      if (call->second.instance != id) {
        ++call;
        continue;
      }
      unanswered.push_back(call->second.answer);
      call = m_pendingCalls.erase(call);
    }
  }
  TearDown(instance.plugin, instance.host);
  for (const auto& answer : unanswered) answer.reject(FB::object_invalidated());
  return Answer{0, FB::Promise<FB::variant>(FB::variant())};
}

Binding::Answer Binding::invoke(ParsedMessage& request) {
  const auto [object, instance] = scriptObject(IntegerField(request.json, "object"));
  const std::string name = TextField(request, "name");
  const Json::Value& args = request.json["args"];
  if (!args.isNull() && !args.isArray()) throw MessageError("Malformed message: \"args\" must be a list");
  InstanceObjects objects(*this, instance);
  FB::VariantList values;
  for (const Json::Value& arg : args) values.push_back(FromWire(arg, objects, request.texts));
  return Answer{instance, object->Invoke(name, values), object};
}

Binding::Answer Binding::getProperty(ParsedMessage& request) {
  const auto [object, instance] = scriptObject(IntegerField(request.json, "object"));
  return Answer{instance, object->GetProperty(TextField(request, "name"))};
}

Binding::Answer Binding::setProperty(ParsedMessage& request) {
  const auto [object, instance] = scriptObject(IntegerField(request.json, "object"));
  const std::string name = TextField(request, "name");
  InstanceObjects objects(*this, instance);
  object->SetProperty(name, FromWire(request.json["value"], objects, request.texts));
  return Answer{instance, FB::Promise<FB::variant>(FB::variant())};
}

Binding::Answer Binding::release(ParsedMessage& request) {
  const std::int64_t id = IntegerField(request.json, "object");
  giveBack(id, request.json.isMember("count") ? IntegerField(request.json, "count") : 1);
  return Answer{0, FB::Promise<FB::variant>(FB::variant())};
}

void Binding::handleReply(ParsedMessage& reply) {
  const Json::Value& id = reply.json["reply"];
  if (!IsInteger(id)) return;  // nothing to match; answering a reply could loop
  auto pending = takePendingCall(id.asInt64());
  if (!pending) return;  // a release, or a call already failed
  PendingCall& call = *pending;
  if (reply.json.isMember("error")) {
    const Json::Value& error = reply.json["error"];
    const bool hasText = error.isObject() && error["message"].isString();
    call.answer.reject(
        FB::script_error(hasText ? reply.texts.text(error["message"]) : "The page failed without a message"));
    return;
  }
  FB::variant value;
  try {
    InstanceObjects objects(*this, call.instance);
    value = FromWire(reply.json["value"], objects, reply.texts);
  } catch (...) {
    call.answer.reject(std::current_exception());
    return;
  }
  call.answer.resolve(value);
}

std::optional<Binding::PendingCall> Binding::takePendingCall(std::int64_t id) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_pendingCalls.find(id);
  if (found == m_pendingCalls.end()) return std::nullopt;
  PendingCall call = std::move(found->second);
  m_pendingCalls.erase(found);
  return call;
}

// The outbox closes first, so nothing that the teardown or the rejections below set off reaches
// the page. The flag is set and the tables are emptied under one lock, so other threads see the
// binding either running or ended, never half of each.
void Binding::finish() {
  m_outbox.close();
  std::map<std::int64_t, Instance> instances;
  std::map<std::int64_t, PendingCall> unanswered;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    instances.swap(m_instances);
    unanswered.swap(m_pendingCalls);
    m_scriptObjects.clear();
  }
  // Same order as in destroy: the instances are torn down first, then their open calls are
  // rejected, both without the lock.
  for (const auto& [id, instance] : instances) TearDown(instance.plugin, instance.host);
  for (const auto& [id, call] : unanswered) call.answer.reject(FB::object_invalidated());
}

}  // namespace firewyrm
