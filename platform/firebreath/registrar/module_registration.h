// The registration of a plug-in library: its REGISTRY resources 101 (the
// application identifier) and 103 (the control, the MIME type, the
// pre-approval and the per-user browser-plug-in entry), read from the
// library itself, its type library (type_library_registration.h) and its
// native-messaging host (native_host_registration.h). The
// scripts' placeholders are filled in:
//   %MODULE%    the library's file path
//   %APPID%     the application identifier
//   %LIBID%     the type library's identifier
//   %THREADING% the control's threading model, "Apartment"
//
// The sites on which the pre-approved control may run are the installer's
// choice, none by default: the environment variable FB_ALLOWED_DOMAINS,
// read at registration, lists them separated by ";", and every
// AllowedDomains key of the scripts gets one empty subkey for each.
#pragma once

#include <windows.h>

namespace FB::registrar {

// The identifiers of one plug-in library, which firebreath_add_plugin_library
// compiles into it; empty texts for a library that offers no registration,
// for one without an ActiveX control, and for one without a host.
struct ModuleIdentity {
  const wchar_t* applicationId;
  const wchar_t* typeLibraryId;
  // The control's class identifier, in braces, and the MIME type its
  // instances are made for.
  const wchar_t* controlClassId;
  const char* controlMimeType;
  // The control's dual interface of the type library, in braces.
  const wchar_t* controlInterfaceId;
  // The native-messaging host's name and the ids of the browser extension
  // that may start it: Chromium's and Firefox's (its add-on id).
  const wchar_t* nativeHostName;
  const char* extensionId;
  const char* firefoxExtensionId;
};
const ModuleIdentity& ThisModuleIdentity();

// Writes (`registering`) or removes the library's registration. Answers
// S_OK, E_NOTIMPL for a library without identifiers, or the failure as an
// HRESULT (a registry error code, SELFREG_E_CLASS for a missing or damaged
// script, the type library's or the host's failure).
HRESULT UpdateModuleRegistration(bool registering);

}  // namespace FB::registrar
