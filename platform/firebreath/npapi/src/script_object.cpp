/*
 * Lets the page use a script object of the plug-in through the browser's NPObject callbacks.
 * NewScriptObject makes the handle and has the host retain the JSAPI, because the handle itself
 * holds weak references; Deallocate gives that retain back. In between, the browser calls through
 * objectClass, and the callbacks first turn the weak references into strong ones with TargetOf.
 * Calls and property accesses run inside AnswerScript, which turns exceptions into script errors,
 * while the lookups run inside Quietly.
 */
#include "script_object.h"

#include <JSExceptions.h>

#include "browser.h"
#include "promise_object.h"
#include "script_call.h"
#include "values.h"

namespace npapi {

namespace {

// Strong references held for the length of one callback, so neither the instance nor the script
// object can be destroyed while the callback uses it.
struct Target {
  InstancePtr instance;
  FB::JSAPIPtr api;
};

// Throws for an object whose instance or script object is gone.
Target TargetOf(NPObject* object) {
  auto* script = static_cast<ScriptObject*>(object);
  Target target{script->instance.lock(), script->api.lock()};
  if (!target.instance || !target.api) throw FB::object_invalidated();
  return target;
}

void Deallocate(NPObject* object) {
  auto* script = static_cast<ScriptObject*>(object);
  const InstancePtr instance = script->instance.lock();
  const FB::JSAPIPtr api = script->api.lock();
  // Matches the one retain of NewScriptObject. With the instance gone there is no host to tell,
  // and with the script object gone nothing is left to release; the handle itself is deleted in
  // either case.
  if (instance && api) instance->host->releaseJSAPIPtr(api);
  delete script;
}

bool HasMethod(NPObject* object, NPIdentifier name) {
  const Target target = TargetOf(object);
  return target.api->HasMethod(NameOf(name));
}

bool HasProperty(NPObject* object, NPIdentifier name) {
  const Target target = TargetOf(object);
  return target.api->HasProperty(NameOf(name));
}

bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  return AnswerScript(object, [&] {
    const Target target = TargetOf(object);
    FB::VariantList values;
    for (uint32_t index = 0; index < argCount; ++index) values.push_back(FromScript(args[index], target.instance));
    *result = ObjectVariant(NewPromiseObject(target.instance, target.api->Invoke(NameOf(name), values)));
  });
}

// A property read is synchronous for the page: a settled answer is its
// value, a pending one a promise.
bool GetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
  return AnswerScript(object, [&] {
    const Target target = TargetOf(object);
    const FB::Promise<FB::variant> answer = target.api->GetProperty(NameOf(name));
    if (answer.isPending()) {
      *result = ObjectVariant(NewPromiseObject(target.instance, answer));
      return;
    }
    FB::variant value;
    std::exception_ptr failure;
    // The answer is settled here, and the code counts on the callbacks having run by the next
    // statement, which reads the locals they fill.
    answer.done([&value](const FB::variant& settled) { value = settled; })
        .fail([&failure](std::exception_ptr error) { failure = error; });
    // AnswerScript catches this and reports it to the page.
    if (failure) std::rethrow_exception(failure);
    *result = ToScript(value, target.instance);
  });
}

bool SetProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
  return AnswerScript(object, [&] {
    const Target target = TargetOf(object);
    target.api->SetProperty(NameOf(name), FromScript(*value, target.instance));
  });
}

// The lookups answer "no" for a gone object rather than failing the page.
template <bool (*Lookup)(NPObject*, NPIdentifier)>
bool Quietly(NPObject* object, NPIdentifier name) {
  try {
    return Lookup(object, name);
  } catch (...) {
    return false;
  }
}

}  // namespace

// The order is that of NPClass; the null entries are invalidate, invokeDefault, removeProperty,
// enumerate and construct. FromScript also compares against this object's address to recognise our
// handles.
NPClass ScriptObject::objectClass = {NP_CLASS_STRUCT_VERSION,
                                     AllocateObject<ScriptObject>,
                                     Deallocate,
                                     nullptr,
                                     Quietly<HasMethod>,
                                     Invoke,
                                     nullptr,
                                     Quietly<HasProperty>,
                                     GetProperty,
                                     SetProperty,
                                     nullptr,
                                     nullptr,
                                     nullptr};

NPObject* NewScriptObject(const InstancePtr& instance, const FB::JSAPIPtr& api) {
  ScriptObject* object = CreateObject<ScriptObject>(instance->npp);
  object->instance = instance;
  object->api = api;
  // This keeps the script object alive for the page, as the handle's own reference is weak. Two
  // handles to one object take two retains.
  instance->host->retainJSAPIPtr(api);
  return object;
}

}  // namespace npapi
