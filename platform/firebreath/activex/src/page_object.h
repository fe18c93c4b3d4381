// An object of the script in the plug-in's hands (the page's stream object
// with `read`). Its calls are made on the script's thread: at once from
// there, else posted there; an answer that is a thenable (an object with a
// `then`) settles the promise when it does, as `await` would. Its
// reference is given back on the script's thread too.
#pragma once

#include <JSObject.h>
#include <oaidl.h>

#include <memory>

#include "com_object.h"
#include "instance.h"

namespace activex {

class PageObject : public FB::JSObject, public std::enable_shared_from_this<PageObject> {
 public:
  PageObject(const std::shared_ptr<Instance>& instance, ComPtr<IDispatch> object);
  ~PageObject() override;

  FB::Promise<FB::variant> Invoke(const std::string& name, const FB::VariantList& args) override;

  IDispatch* object() const { return m_object.Get(); }

 private:
  // On the script's thread.
  FB::Promise<FB::variant> call(const std::string& name, const FB::VariantList& args);

  const std::weak_ptr<Instance> m_instance;
  const std::shared_ptr<ScriptThread> m_thread;
  ComPtr<IDispatch> m_object;
};

}  // namespace activex
