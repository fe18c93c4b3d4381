// The references of one message, in the context of one instance: script
// objects handed over there, page objects arriving there. A message that
// fails after handing objects over gives them back.
#pragma once

#include <JSExceptions.h>

#include <cstdint>
#include <vector>

#include "binding.h"
#include "message_error.h"
#include "wire_values.h"

namespace firewyrm {

class Binding::InstanceObjects : public WireObjects {
 public:
  InstanceObjects(Binding& binding, std::int64_t instance) : m_binding(binding), m_instance(instance) {}

  Json::Value referenceTo(const FB::JSAPIPtr& object) override {
    const std::int64_t id = m_binding.handOver(m_instance, object);
    m_handedOver.push_back(id);
    return Reference(kScriptSide, id);
  }

  Json::Value referenceTo(const FB::JSObjectPtr& object) override {
    const auto page = std::dynamic_pointer_cast<PageObject>(object);
    if (!page) throw MessageError("Only the page's own objects can be passed to the page");
    return Reference(kPageSide, page->id());
  }

  FB::variant scriptObject(std::int64_t id) override { return m_binding.scriptObject(id).first; }

  FB::variant pageObject(std::int64_t id) override {
    return FB::JSObjectPtr(m_binding.pageObject(m_instance, id));
  }

  void giveBack() {
    for (const std::int64_t id : m_handedOver) m_binding.giveBack(id, 1);
    m_handedOver.clear();
  }

 private:
  Binding& m_binding;
  const std::int64_t m_instance;
  std::vector<std::int64_t> m_handedOver;
};

}  // namespace firewyrm
