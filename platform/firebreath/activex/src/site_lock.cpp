#include "site_lock.h"

#include <oleidl.h>
#include <servprov.h>
#include <shlguid.h>

#include <memory>
#include <iterator>
#include <type_traits>

#include "com_object.h"
#include "com_values.h"
#include "script_call.h"
#include "site_rule.h"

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

std::vector<std::wstring> AllowedDomains(const std::wstring& classId) {
  const std::wstring path =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\" + classId + L"\\iexplore\\AllowedDomains";
  HKEY key = nullptr;
  std::vector<std::wstring> domains;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return domains;
  const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owned(key, RegCloseKey);
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG found = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_MORE_DATA) continue;  // longer than any host name
    if (found != ERROR_SUCCESS) break;
    domains.emplace_back(name, length);
  }
  return domains;
}

std::wstring SiteRefusalFor(IUnknown* site, const std::wstring& classId) {
  const std::optional<std::wstring> url = PageUrlOfSite(site);
  if (!url) return L"";
  return SiteRefusal(*url, AllowedDomains(classId)).value_or(L"");
}

}  // namespace activex
