// A page object in the plug-in's hands: its calls go to the browser's
// invoke, on the browser's thread that the plug-in calls from, and a call
// the page answers with a promise settles when that promise does.
#pragma once

#include <JSObject.h>

#include <memory>

#include "browser.h"
#include "instance.h"

namespace npapi {

class PageObject : public FB::JSObject {
 public:
  PageObject(std::weak_ptr<Instance> instance, NPObject* object);

  FB::Promise<FB::variant> Invoke(const std::string& name, const FB::VariantList& args) override;

  NPObject* object() const { return m_object.get(); }

 private:
  const std::weak_ptr<Instance> m_instance;
  const ObjectHandle m_object;
};

}  // namespace npapi
