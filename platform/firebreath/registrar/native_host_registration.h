// The plug-in library's native-messaging host, registered for the current
// user with the Chromium-based browsers (Chrome, Chromium, Edge). Its
// manifest, <name>.json beside the library, names the host program beside
// the library (which firebreath_add_plugin_library puts there) and the one
// extension that may start it; each browser's key
//   HKEY_CURRENT_USER\Software\<browser>\NativeMessagingHosts\<name>
// holds the manifest's path as its default value. The browsers' own parent
// keys are shared and stay on unregistration.
#pragma once

#include <windows.h>

#include <string>

namespace FB::registrar {

// The host's name, as the extension calls it, and the extension's id.
struct NativeHost {
  std::wstring name;
  std::string extensionId;
};

// RegisterNativeHost writes the manifest for the library whose file is
// `modulePath`, then the browsers' keys. Answers S_OK or the failure as an
// HRESULT: a registry error code, HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE) for a
// manifest that cannot be written.
HRESULT RegisterNativeHost(const std::wstring& modulePath, const NativeHost& host);

// UnregisterNativeHost removes the browsers' keys, then the manifest; S_OK
// also when they are gone already, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)
// for a manifest that cannot be removed.
HRESULT UnregisterNativeHost(const std::wstring& modulePath, const NativeHost& host);

}  // namespace FB::registrar
