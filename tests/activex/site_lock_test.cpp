// The site lock through COM: a site that names a page not on the allowed
// list makes every member fail; a page on it, a site that names no page
// and no site at all let the control run.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <oleidl.h>
#include <servprov.h>
#include <shlguid.h>
#include <urlmon.h>

#include <functional>

#include "control_environment.h"

namespace {

using namespace activex_test;

// A container's site that names its page through its moniker.
class ClientSite : public activex::ComObject<IOleClientSite> {
 public:
  explicit ClientSite(std::wstring url) : m_url(std::move(url)) {}

  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD which, IMoniker** moniker) override {
    *moniker = nullptr;
    if (which != OLEWHICHMK_CONTAINER) return E_FAIL;
    return CreateURLMonikerEx(nullptr, m_url.c_str(), moniker, URL_MK_UNIFORM);
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

 protected:
  void* find(REFIID interfaceId) override {
    return interfaceId == IID_IOleClientSite ? static_cast<IOleClientSite*>(this) : nullptr;
  }

 private:
  const std::wstring m_url;
};

// A script site that serves the web browser whose page it is.
class BrowserSite : public activex::ComObject<IServiceProvider> {
 public:
  explicit BrowserSite(const std::wstring& url) : m_browser(NewObject({})) {
    std::vector<std::pair<std::wstring, Variant>> members;
    members.emplace_back(L"LocationURL", Text(url));
    m_browser = NewObject(std::move(members));
  }

  STDMETHODIMP QueryService(REFGUID service, REFIID interfaceId, void** object) override {
    *object = nullptr;
    if (service != SID_SWebBrowserApp) return E_NOINTERFACE;
    return m_browser->QueryInterface(interfaceId, object);
  }

 protected:
  void* find(REFIID interfaceId) override {
    return interfaceId == IID_IServiceProvider ? static_cast<IServiceProvider*>(this) : nullptr;
  }

 private:
  ComPtr<IDispatch> m_browser;
};

ComPtr<IUnknown> Unknown(IUnknown* object) { return object; }

class SiteLockTest : public ControlTest {
 protected:
  HRESULT setSite(IUnknown* site) {
    ComPtr<IObjectWithSite> withSite;
    EXPECT_EQ(control.As(&withSite), S_OK);
    return withSite ? withSite->SetSite(site) : E_NOINTERFACE;
  }

  // Whether the control answers, or else the refusal's text (its version
  // read and a method call must agree).
  std::string answers() {
    const Outcome version = get(L"version");
    const Settled& systems = call(L"GetCryptoSystems", {});
    if (version.result == S_OK) {
      EXPECT_TRUE(systems.resolved.called) << "the version answered, but a method failed: " << systems.rejected.value;
      return "runs";
    }
    EXPECT_EQ(version.result, DISP_E_EXCEPTION);
    EXPECT_EQ(systems.rejected.value, "\"" + activex::Utf8Text(version.description) + "\"");
    return activex::Utf8Text(version.description);
  }
};

TEST_F(SiteLockTest, OnlyPagesOnTheAllowedListMayUseTheControl) {
  const std::string refused = "The plug-in may not run on this site: ";
  const struct {
    const char* what;
    std::function<ComPtr<IUnknown>()> site;
    std::string expected;
  } rows[] = {
      {"a container's page not on the list", [] { return Unknown(activex::MakeObject<ClientSite>(L"https://evil.example/page").Get()); },
       refused + "evil.example"},
      {"a container's page below an allowed domain",
       [] { return Unknown(activex::MakeObject<ClientSite>(L"https://www.allowed.example/page").Get()); }, "runs"},
      {"a host that only ends like an allowed one",
       [] { return Unknown(activex::MakeObject<ClientSite>(L"https://notallowed.example/").Get()); },
       refused + "notallowed.example"},
      {"a browser's page not on the list",
       [] { return Unknown(activex::MakeObject<BrowserSite>(L"http://evil.example:8080/").Get()); },
       refused + "evil.example"},
      {"a browser's page on the list",
       [] { return Unknown(activex::MakeObject<BrowserSite>(L"https://allowed.example/").Get()); }, "runs"},
      {"a site that names no page", [] { return Unknown(NewObject({}).Get()); }, "runs"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ComPtr<IUnknown> site = row.site();
    ASSERT_EQ(setSite(site.Get()), S_OK);
    EXPECT_EQ(answers(), row.expected);
    ComPtr<IObjectWithSite> withSite;
    control.As(&withSite);
    ComPtr<IUnknown> kept;
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(kept.GetAddressOf())), S_OK);
    EXPECT_EQ(kept, site);
  }
}

TEST_F(SiteLockTest, WithoutASiteTheControlRunsAgain) {
  ASSERT_EQ(setSite(activex::MakeObject<ClientSite>(L"https://evil.example/").Get()), S_OK);
  EXPECT_NE(answers(), "runs");
  ASSERT_EQ(setSite(nullptr), S_OK);
  EXPECT_EQ(answers(), "runs");
}

}  // namespace
