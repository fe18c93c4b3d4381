// The objects between the page and the plug-in, and the plug-in's calls
// into the page.
#include <JSAPI.h>
#include <JSExceptions.h>

#include <string>

#include "binding.h"
#include "instance_objects.h"
#include "json_messages.h"
#include "wire_values.h"

namespace firewyrm {

// Turns an id from the page into a strong pointer, so the object stays alive while the caller uses
// it. An id missing from the table throws MessageError; a listed object that has died, which the
// weak entry allows, throws object_invalidated.
std::pair<FB::JSAPIPtr, std::int64_t> Binding::scriptObject(std::int64_t id) {
  FB::JSAPIPtr object;  // outlives the lock: it may be the last holder
  std::int64_t instance = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const ScriptObjectTable::Entry& entry = m_scriptObjects.find(id);
    object = entry.object.lock();
    instance = entry.instance;
  }
  if (!object) throw FB::object_invalidated();
  return {object, instance};
}

// Pairs one count in the table with one retain on the host, which giveBack undoes one for one. The
// caller's pointer keeps the object alive between the unlock and the retain.
std::int64_t Binding::handOver(std::int64_t instance, const FB::JSAPIPtr& object) {
  FB::BrowserHostPtr host;
  std::int64_t id = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_instances.count(instance) == 0) throw FB::object_invalidated();
    id = m_scriptObjects.handOver(instance, object);
    // An object first handed over by another instance stays that one's.
    host = m_instances.at(m_scriptObjects.find(id).instance).host;
  }
  host->retainJSAPIPtr(object);
  return id;
}

// Undoes `count` hand-overs: for 3, the table's count drops by 3 and the host releases three
// times. A bad id or count throws in the table, before the host is touched.
void Binding::giveBack(std::int64_t id, std::int64_t count) {
  FB::JSAPIPtr object;
  FB::BrowserHostPtr host;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const ScriptObjectTable::Entry released = m_scriptObjects.release(id, count);
    object = released.object.lock();
    const auto instance = m_instances.find(released.instance);
    if (instance != m_instances.end()) host = instance->second.host;
  }
  if (!object || !host) return;
  for (std::int64_t handOver = 0; handOver < count; ++handOver) host->releaseJSAPIPtr(object);
}

std::shared_ptr<PageObject> Binding::pageObject(std::int64_t instance, std::int64_t id) {
  std::shared_ptr<PageObject> object;  // outlives the lock, as above
  const std::lock_guard<std::mutex> lock(m_mutex);
  // A new id gets an empty weak pointer here, so a first arrival and one after the earlier
  // PageObject expired both lead to a fresh PageObject, which counts from 1.
  std::weak_ptr<PageObject>& known = m_pageObjects[{instance, id}];
  object = known.lock();
  if (object) {
    object->handedOverAgain();
  } else {
    object = std::make_shared<PageObject>(weak_from_this(), instance, id);
    known = object;
  }
  return object;
}

// From a destructor: nothing may leave it.
void Binding::pageObjectGone(std::int64_t instance, std::int64_t id, std::int64_t handOvers) {
  try {
    std::int64_t call = 0;
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      const auto known = m_pageObjects.find({instance, id});
      // The page may have handed it over anew since this one expired.
      if (known != m_pageObjects.end() && known->second.expired()) m_pageObjects.erase(known);
      call = m_nextCall++;
    }
    // The release takes a call number but no entry in m_pendingCalls: nothing waits for its
    // answer.
    Json::Value request = Request(call, "release");
    request["object"] = Json::Int64(id);
    request["count"] = Json::Int64(handOvers);
    send(request);
  } catch (...) {
  }
}

FB::Promise<FB::variant> Binding::callPage(const PageObject& object, const std::string& name,
                                           const FB::VariantList& args) {
  InstanceObjects objects(*this, object.instance());
  FB::Deferred<FB::variant> answer;
  std::string message;
  try {
    std::int64_t call = 0;
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_finished || m_instances.count(object.instance()) == 0) throw FB::object_invalidated();
      call = m_nextCall++;
    }
    Json::Value request = Request(call, "invoke");
    request["object"] = Json::Int64(object.id());
    request["name"] = name;
    request["args"] = Json::Value(Json::arrayValue);
    // Script objects are handed over as they are written. If the third argument fails after two
    // objects, the catch block gives both back; an object passed twice was counted twice and is
    // given back twice.
    for (const FB::variant& arg : args) request["args"].append(ToWire(arg, objects));
    message = WriteMessage(request);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The instance may have gone while the arguments were written.
    if (m_instances.count(object.instance()) == 0) throw FB::object_invalidated();
    // Registered before the message leaves, because the page's reply may arrive while send is
    // still running.
    m_pendingCalls.emplace(call, PendingCall{object.instance(), answer});
  } catch (...) {
    objects.giveBack();
    return FB::Promise<FB::variant>::rejected(std::current_exception());
  }
  m_outbox.send(message);
  return answer.promise();
}

}  // namespace firewyrm
