#include "page_answer.h"

#include <JSExceptions.h>

#include <exception>
#include <memory>
#include <string>

#include "browser.h"
#include "values.h"

namespace npapi {

namespace {

// One of the two functions handed to the page's `then`: each settles the
// plug-in's promise, whichever the page calls first.
struct SettleFunction : NPObject {
  static NPClass objectClass;

  std::weak_ptr<Instance> instance;
  FB::Deferred<FB::variant> answer;
  bool resolves = true;
};

std::string TextOf(const NPVariant& text) {
  return std::string(text.value.stringValue.UTF8Characters, text.value.stringValue.UTF8Length);
}

// The page's reason for a failure as its text: an error's `message`, or a
// text thrown as it is.
std::string ReasonText(NPP npp, const NPVariant& reason) {
  if (reason.type == NPVariantType_String) return TextOf(reason);
  if (reason.type == NPVariantType_Object) {
    const NPIdentifier name = Browser().getstringidentifier("message");
    NPVariant message{};
    if (Browser().hasproperty(npp, reason.value.objectValue, name) &&
        Browser().getproperty(npp, reason.value.objectValue, name, &message)) {
      const VariantHandle ownedMessage(&message);
      if (message.type == NPVariantType_String) return TextOf(message);
    }
  }
  return "The page failed without a message";
}

bool Settle(NPObject* object, const NPVariant* args, uint32_t argCount, NPVariant* result) {
  result->type = NPVariantType_Void;
  auto* function = static_cast<SettleFunction*>(object);
  const InstancePtr instance = function->instance.lock();
  if (!instance) return true;  // nothing waits any more
  NPVariant given{};
  given.type = NPVariantType_Void;
  if (argCount > 0) given = args[0];
  const FB::Deferred<FB::variant> answer = function->answer;
  if (!function->resolves) {
    answer.reject(FB::script_error(ReasonText(instance->npp, given)));
    return true;
  }
  // A page's own thenable may resolve with another one; await that too.
  PageAnswer(given, instance)
      .done([answer](const FB::variant& value) { answer.resolve(value); })
      .fail([answer](std::exception_ptr error) { answer.reject(error); });
  return true;
}

NPClass SettleFunction::objectClass = {NP_CLASS_STRUCT_VERSION,
                                       AllocateObject<SettleFunction>,
                                       DeallocateObject<SettleFunction>,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       Settle,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};

ObjectHandle NewSettleFunction(const InstancePtr& instance, const FB::Deferred<FB::variant>& answer, bool resolves) {
  ObjectHandle function(CreateObject<SettleFunction>(instance->npp));
  auto* settle = static_cast<SettleFunction*>(function.get());
  settle->instance = instance;
  settle->answer = answer;
  settle->resolves = resolves;
  return function;
}

bool IsThenable(NPP npp, const NPVariant& value) {
  return value.type == NPVariantType_Object &&
         Browser().hasmethod(npp, value.value.objectValue, Browser().getstringidentifier("then"));
}

FB::Promise<FB::variant> Await(NPObject* thenable, const InstancePtr& instance) {
  const FB::Deferred<FB::variant> answer;
  const ObjectHandle onResolve = NewSettleFunction(instance, answer, true);
  const ObjectHandle onReject = NewSettleFunction(instance, answer, false);
  NPVariant handlers[] = {ObjectVariant(onResolve.get()), ObjectVariant(onReject.get())};
  NPVariant ignored{};
  if (!Browser().invoke(instance->npp, thenable, Browser().getstringidentifier("then"), handlers, 2, &ignored)) {
    return FB::Promise<FB::variant>::rejected(FB::script_error("The page call then failed"));
  }
  Browser().releasevariantvalue(&ignored);
  return answer.promise();
}

}  // namespace

FB::Promise<FB::variant> PageAnswer(const NPVariant& answer, const InstancePtr& instance) {
  try {
    if (IsThenable(instance->npp, answer)) return Await(answer.value.objectValue, instance);
    return FB::Promise<FB::variant>(FromScript(answer, instance));
  } catch (...) {
    return FB::Promise<FB::variant>::rejected(std::current_exception());
  }
}

}  // namespace npapi
