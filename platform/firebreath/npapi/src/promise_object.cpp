#include "promise_object.h"

#include <JSExceptions.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "browser.h"
#include "script_call.h"
#include "values.h"

namespace npapi {

namespace {

// The page's functions for one `then`, retained. They are released in
// Deliver alone, on the browser's thread, however the answer settles.
struct Handlers {
  NPObject* onResolve;
  NPObject* onReject;
};

// A settled answer on its way to the browser's thread.
struct Settlement {
  std::weak_ptr<Instance> instance;
  Handlers handlers;
  FB::variant value;
  std::exception_ptr failure;
};

void CallPage(NPP npp, NPObject* function, NPVariant argument) {
  VariantHandle ownedArgument(&argument);
  if (!function) return;
  NPVariant result{};
  if (Browser().invokeDefault(npp, function, &argument, 1, &result)) Browser().releasevariantvalue(&result);
}

void Deliver(void* data) {
  // Takes back the ownership that Schedule gave up with release().
  const std::unique_ptr<Settlement> settlement(static_cast<Settlement*>(data));
  // Both handles are made before the instance is checked, so the early return below still drops
  // the page's references.
  const ObjectHandle onResolve(settlement->handlers.onResolve);
  const ObjectHandle onReject(settlement->handlers.onReject);
  const InstancePtr instance = settlement->instance.lock();
  if (!instance) return;
  std::exception_ptr failure = settlement->failure;
  if (!failure) {
    try {
      CallPage(instance->npp, onResolve.get(), ToScript(settlement->value, instance));
      return;
    } catch (...) {
      // An answer that cannot be converted for the page is treated as a failure, so onReject hears
      // of it.
      failure = std::current_exception();
    }
  }
  try {
    CallPage(instance->npp, onReject.get(), ErrorVariant(instance->npp, FB::FailureText(failure)));
  } catch (...) {
    // Out of memory: nothing left to tell the page with.
  }
}

// The browser's callback carries a bare pointer, so ownership leaves the unique_ptr here and
// Deliver becomes the one to delete the settlement.
void Schedule(NPP npp, std::unique_ptr<Settlement> settlement) {
  Browser().pluginthreadasynccall(npp, Deliver, settlement.release());
}

// A missing or non-object argument gives null, which CallPage skips. For `then(f)` argCount is 1,
// so index 1 yields null and a failure is dropped silently.
NPObject* FunctionArgument(const NPVariant* args, uint32_t argCount, uint32_t index) {
  if (index >= argCount || args[index].type != NPVariantType_Object) return nullptr;
  // The arguments belong to the caller and may be gone once `then` returns, while the answer can
  // settle much later.
  return Browser().retainobject(args[index].value.objectValue);
}

bool HasThen(NPObject*, NPIdentifier name) { return NameOf(name) == "then"; }

bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  return AnswerScript(object, [&] {
    if (NameOf(name) != "then") throw std::invalid_argument("No such member: " + NameOf(name));
    auto* promise = static_cast<PromiseObject*>(object);
    const InstancePtr instance = promise->instance.lock();
    if (!instance) throw std::runtime_error("The object is no longer valid");
    const Handlers handlers{FunctionArgument(args, argCount, 0), FunctionArgument(args, argCount, 1)};
    const std::weak_ptr<Instance> weakInstance = instance;
    const NPP npp = instance->npp;
    // Both callbacks share one pair of retained references, and the one that runs passes both on
    // to Deliver. This relies on the promise settling once: a second delivery would release them
    // twice.
    promise->answer
        .done([weakInstance, handlers, npp](const FB::variant& value) {
          Schedule(npp, std::make_unique<Settlement>(Settlement{weakInstance, handlers, value, nullptr}));
        })
        .fail([weakInstance, handlers, npp](std::exception_ptr error) {
          Schedule(npp, std::make_unique<Settlement>(Settlement{weakInstance, handlers, FB::variant(), error}));
        });
    // `then` gives the page nothing back, so calls to it cannot be chained.
    result->type = NPVariantType_Void;
  });
}

// The error object the page's onReject receives.
struct ErrorObject : NPObject {
  static NPClass objectClass;
  std::string message;
};

bool IsMessage(NPObject*, NPIdentifier name) { return NameOf(name) == "message"; }

bool GetMessage(NPObject* object, NPIdentifier name, NPVariant* result) {
  return AnswerScript(object, [&] {
    if (NameOf(name) != "message") throw std::invalid_argument("No such member: " + NameOf(name));
    *result = TextVariant(static_cast<ErrorObject*>(object)->message);
  });
}

// Filled by position: IsMessage and GetMessage sit in the hasProperty and getProperty slots. The
// setter is null, so the page can read `message` but not assign it.
NPClass ErrorObject::objectClass = {
    NP_CLASS_STRUCT_VERSION, AllocateObject<ErrorObject>, DeallocateObject<ErrorObject>, nullptr, nullptr, nullptr,
    nullptr, IsMessage, GetMessage, nullptr, nullptr, nullptr, nullptr};

}  // namespace

NPClass PromiseObject::objectClass = {NP_CLASS_STRUCT_VERSION,
                                      AllocateObject<PromiseObject>,
                                      DeallocateObject<PromiseObject>,
                                      nullptr,
                                      HasThen,
                                      Invoke,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};

// The page may keep this object longer than the instance lives, so the object stores the instance
// weakly and `then` checks it again.
NPObject* NewPromiseObject(const InstancePtr& instance, const FB::Promise<FB::variant>& answer) {
  PromiseObject* object = CreateObject<PromiseObject>(instance->npp);
  object->instance = instance;
  object->answer = answer;
  return object;
}

NPVariant ErrorVariant(NPP npp, const std::string& message) {
  // Calls createobject directly because CreateObject would throw on null, and the fallback to
  // plain text needs to see that null. The page's onReject can therefore receive either an object
  // or a string.
  NPObject* created = Browser().createobject(npp, &ErrorObject::objectClass);
  if (!created) return TextVariant(message);
  static_cast<ErrorObject*>(created)->message = message;
  return ObjectVariant(created);
}

}  // namespace npapi
