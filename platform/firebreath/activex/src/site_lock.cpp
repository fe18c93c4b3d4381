#include "site_lock.h"

#include <oleidl.h>
#include <servprov.h>
#include <shlguid.h>

#include <memory>

#include "com_object.h"
#include "com_values.h"
#include "script_call.h"
#include "sites/allowed_domains.h"
#include "sites/site_rule.h"

namespace activex {

namespace {

std::optional<std::wstring> ContainerMonikerUrl(IUnknown* site) {
  ComPtr<IOleClientSite> clientSite;
  if (FAILED(site->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(clientSite.GetAddressOf())))) {
    return std::nullopt;
  }
  ComPtr<IMoniker> moniker;
  ComPtr<IBindCtx> context;
  LPOLESTR name = nullptr;
  if (FAILED(clientSite->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, moniker.GetAddressOf())) ||
      !moniker || FAILED(CreateBindCtx(0, context.GetAddressOf())) ||
      FAILED(moniker->GetDisplayName(context.Get(), nullptr, &name)) || name == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<OLECHAR, decltype(&CoTaskMemFree)> owned(name, CoTaskMemFree);
  return std::wstring(name);
}

// Through the browser's automation, which every web browser object offers.
std::optional<std::wstring> BrowserLocationUrl(IUnknown* site) {
  ComPtr<IServiceProvider> services;
  ComPtr<IDispatch> browser;
  if (FAILED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(services.GetAddressOf()))) ||
      FAILED(services->QueryService(SID_SWebBrowserApp, IID_IDispatch, reinterpret_cast<void**>(browser.GetAddressOf()))) ||
      !browser) {
    return std::nullopt;
  }
  try {
    const std::optional<DISPID> location = FindMember(browser.Get(), L"LocationURL");
    if (!location) return std::nullopt;
    const Variant url = GetMember(browser.Get(), *location, "");
    if (V_VT(&url.value()) != VT_BSTR) return std::nullopt;
    return TextOf(V_BSTR(&url.value()));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::wstring> PageUrlOfSite(IUnknown* site) {
  if (site == nullptr) return std::nullopt;
  if (std::optional<std::wstring> url = ContainerMonikerUrl(site)) return url;
  return BrowserLocationUrl(site);
}

std::wstring SiteRefusalFor(IUnknown* site, const std::wstring& classId) {
  const std::optional<std::wstring> url = PageUrlOfSite(site);
  if (!url) return L"";
  if (FB::sites::SiteAllowed(*url, FB::sites::AllowedDomains(classId))) return L"";
  const std::wstring host = FB::sites::HostOfUrl(*url);
  return L"The plug-in may not run on this site: " + (host.empty() ? *url : host);
}

}  // namespace activex
