#include "page_object.h"

#include <JSExceptions.h>

#include <exception>
#include <utility>
#include <vector>

#include "com_values.h"
#include "page_answer.h"
#include "script_call.h"
#include "values.h"

namespace activex {

PageObject::PageObject(const std::shared_ptr<Instance>& instance, ComPtr<IDispatch> object)
    : m_instance(instance), m_thread(instance->thread()), m_object(std::move(object)) {}

PageObject::~PageObject() {
  if (m_thread->isCurrent()) return;
  // A script object is released on its own thread; if that thread's window
  // is gone, so is the script, and the reference with it.
  IDispatch* object = m_object.Detach();
  m_thread->post([object] { object->Release(); });
}

FB::Promise<FB::variant> PageObject::Invoke(const std::string& name, const FB::VariantList& args) {
  if (m_thread->isCurrent()) return call(name, args);
  const FB::Deferred<FB::variant> answer;
  const std::shared_ptr<PageObject> self = shared_from_this();
  const bool posted = m_thread->post([self, name, args, answer] {
    self->call(name, args)
        .done([answer](const FB::variant& value) { answer.resolve(value); })
        .fail([answer](std::exception_ptr error) { answer.reject(error); });
  });
  if (!posted) answer.reject(FB::object_invalidated());
  return answer.promise();
}

FB::Promise<FB::variant> PageObject::call(const std::string& name, const FB::VariantList& args) {
  const std::shared_ptr<Instance> instance = m_instance.lock();
  if (!instance) return FB::Promise<FB::variant>::rejected(FB::object_invalidated());
  try {
    const std::string failure = "The page call " + name + " failed";
    const std::optional<DISPID> member = FindMember(m_object.Get(), WideText(name));
    if (!member) throw FB::script_error(failure);
    std::vector<Variant> arguments;
    for (const FB::variant& arg : args) arguments.push_back(ToScript(arg, instance));
    const Variant answer = CallMember(m_object.Get(), *member, std::move(arguments), failure);
    return PageAnswer(answer.value(), instance);
  } catch (...) {
    return FB::Promise<FB::variant>::rejected(std::current_exception());
  }
}

}  // namespace activex
