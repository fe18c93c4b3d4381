/*
 * Passes calls on a page object, and word of its end, to the binding through a weak pointer, so
 * the plug-in may keep the object longer than the binding lives.
 */
#include "page_object.h"

#include <JSExceptions.h>

#include <utility>

namespace firewyrm {

PageObject::PageObject(std::weak_ptr<PageCalls> calls, std::int64_t instance, std::int64_t id)
    : m_calls(std::move(calls)), m_instance(instance), m_id(id) {}

PageObject::~PageObject() {
  // The count includes the first hand-over: an object that arrived three times gives back 3.
  if (const auto calls = m_calls.lock()) calls->pageObjectGone(m_instance, m_id, m_handOvers);
}

FB::Promise<FB::variant> PageObject::Invoke(const std::string& name, const FB::VariantList& args) {
  const auto calls = m_calls.lock();
  if (!calls) return FB::Promise<FB::variant>::rejected(FB::object_invalidated());
  return calls->callPage(*this, name, args);
}

}  // namespace firewyrm
