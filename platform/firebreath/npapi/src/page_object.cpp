#include "page_object.h"

#include <JSExceptions.h>

#include <vector>

#include "page_answer.h"
#include "values.h"

namespace npapi {

PageObject::PageObject(std::weak_ptr<Instance> instance, NPObject* object)
    : m_instance(std::move(instance)), m_object(Retained(object)) {}

FB::Promise<FB::variant> PageObject::Invoke(const std::string& name, const FB::VariantList& args) {
  const InstancePtr instance = m_instance.lock();
  if (!instance) return FB::Promise<FB::variant>::rejected(FB::object_invalidated());
  std::vector<NPVariant> values;
  const auto releaseAll = [&values] {
    for (NPVariant& value : values) Browser().releasevariantvalue(&value);
  };
  NPVariant result{};
  bool answered = false;
  try {
    for (const FB::variant& arg : args) values.push_back(ToScript(arg, instance));
    answered = Browser().invoke(instance->npp, m_object.get(), Browser().getstringidentifier(name.c_str()),
                                values.data(), static_cast<uint32_t>(values.size()), &result);
  } catch (...) {
    releaseAll();
    return FB::Promise<FB::variant>::rejected(std::current_exception());
  }
  releaseAll();
  if (!answered) return FB::Promise<FB::variant>::rejected(FB::script_error("The page call " + name + " failed"));
  const VariantHandle owned(&result);
  return PageAnswer(result, instance);
}

}  // namespace npapi
