#include "control.h"

#include <FactoryBase.h>
#include <objsafe.h>
#include <ocidl.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "control_identity.h"
#include "module_registration.h"
#include "script_dispatch.h"
#include "site_lock.h"

namespace activex {

namespace {

constexpr DWORD kSafeOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

bool IsScriptInterface(REFIID interfaceId) {
  return interfaceId == IID_IDispatch || interfaceId == __uuidof(IDispatchEx);
}

class Control : public ScriptDispatch<IObjectSafety, IObjectWithSite> {
 public:
  Control(std::shared_ptr<Instance> instance, const FB::JSAPIPtr& root) : ScriptDispatch(std::move(instance), root) {}

  // IObjectSafety: script may call the control and hand it data, nothing else.
  STDMETHODIMP GetInterfaceSafetyOptions(REFIID interfaceId, DWORD* supported, DWORD* enabled) override {
    if (supported == nullptr || enabled == nullptr) return E_POINTER;
    *supported = *enabled = 0;
    if (!IsScriptInterface(interfaceId)) return E_NOINTERFACE;
    *supported = kSafeOptions;
    *enabled = m_safety;
    return S_OK;
  }
  STDMETHODIMP SetInterfaceSafetyOptions(REFIID interfaceId, DWORD mask, DWORD enabled) override {
    if (!IsScriptInterface(interfaceId)) return E_NOINTERFACE;
    if ((mask & ~kSafeOptions) != 0) return E_FAIL;
    m_safety = (m_safety & ~mask) | (enabled & mask);
    return S_OK;
  }

  // IObjectWithSite: the site decides, once, whether script may use the control.
  STDMETHODIMP SetSite(IUnknown* site) override {
    try {
      members().instance()->setRefusal(SiteRefusalFor(site, FB::registrar::ThisModuleIdentity().controlClassId));
    } catch (...) {
      return E_FAIL;
    }
    m_site = site;
    return S_OK;
  }
  STDMETHODIMP GetSite(REFIID interfaceId, void** site) override {
    if (site == nullptr) return E_POINTER;
    *site = nullptr;
    if (!m_site) return E_FAIL;
    return m_site->QueryInterface(interfaceId, site);
  }

 protected:
  void* findOther(REFIID interfaceId) override {
    if (interfaceId == IID_IObjectSafety) return static_cast<IObjectSafety*>(this);
    if (interfaceId == IID_IObjectWithSite) return static_cast<IObjectWithSite*>(this);
    if (IsControlInterface(interfaceId)) return static_cast<IDispatchEx*>(this);
    return ScriptDispatch::findOther(interfaceId);
  }

 private:
  DWORD m_safety = 0;
  ComPtr<IUnknown> m_site;
};

}  // namespace

ComPtr<IUnknown> MakeControl() {
  std::shared_ptr<ScriptThread> thread = ScriptThread::Create();
  const FB::FactoryBasePtr factory = getFactoryInstance();
  const FB::PluginCorePtr plugin = factory->createPlugin(FB::registrar::ThisModuleIdentity().controlMimeType);
  if (!plugin) throw std::runtime_error("The factory made no plug-in for the control");
  auto instance = std::make_shared<Instance>(plugin, std::make_shared<FB::BrowserHost>(), std::move(thread));
  plugin->setHost(instance->host());
  plugin->onPluginReady();
  // The container activates the control in its page: the script object is made now.
  const FB::JSAPIPtr root = plugin->getRootJSAPI();
  if (!root) throw std::runtime_error("The plug-in has no script object");
  const ComPtr<Control> control = MakeObject<Control>(std::move(instance), root);
  ComPtr<IUnknown> unknown;
  control.As(&unknown);
  return unknown;
}

}  // namespace activex
