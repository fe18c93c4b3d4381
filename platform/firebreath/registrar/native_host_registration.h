// The plug-in library's native-messaging host, registered for the current
// user with the Chromium-based browsers (Chrome, Chromium, Edge) and with
// Firefox. Its manifests beside the library, <name>.json for the former and
// <name>.firefox.json for Firefox, name the host program beside the library
// (which firebreath_add_plugin_library puts there) and the one extension
// that may start it (Chromium's by its origin, Firefox's by its add-on id);
// each browser's key
//   HKEY_CURRENT_USER\Software\<browser>\NativeMessagingHosts\<name>
// (<browser> Google\Chrome, Chromium, Microsoft\Edge or Mozilla) holds its
// manifest's path as its default value. The browsers' own parent keys are
// shared and stay on unregistration.
#pragma once

#include <windows.h>

#include <string>

namespace FB::registrar {

// The host's name, as the extension calls it, and the extension's ids: the
// one Chromium gives it and its add-on id in Firefox.
struct NativeHost {
  std::wstring name;
  std::string extensionId;
  std::string firefoxExtensionId;
};

// RegisterNativeHost writes the manifests for the library whose file is
// `modulePath`, then the browsers' keys. Answers S_OK or the failure as an
// HRESULT: a registry error code, HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE) for a
// manifest that cannot be written.
HRESULT RegisterNativeHost(const std::wstring& modulePath, const NativeHost& host);

// UnregisterNativeHost removes the browsers' keys, then the manifests; S_OK
// also when they are gone already, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)
// when a manifest cannot be removed.
HRESULT UnregisterNativeHost(const std::wstring& modulePath, const NativeHost& host);

}  // namespace FB::registrar
