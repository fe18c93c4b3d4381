#include "installed_plugin.h"

#include <objbase.h>

std::wstring InstalledPlugin::modulePath() const {
  std::wstring path(1024, L'\0');
  path.resize(GetModuleFileNameW(m_library.module(), path.data(), static_cast<DWORD>(path.size())));
  return path;
}

HRESULT InstalledPlugin::registerServer() const { return find<HRESULT STDAPICALLTYPE()>("DllRegisterServer")(); }

HRESULT InstalledPlugin::unregisterServer() const { return find<HRESULT STDAPICALLTYPE()>("DllUnregisterServer")(); }

HRESULT InstalledPlugin::install(BOOL installing) const {
  return find<HRESULT STDAPICALLTYPE(BOOL, LPCWSTR)>("DllInstall")(installing, L"");
}
