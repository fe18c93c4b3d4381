// The type library a plug-in library carries as its resource TYPELIB 1,
// entered in the registry and removed from it. Like the control's class,
// which names it, it is registered for the whole machine
// (HKEY_CLASSES_ROOT\TypeLib and the Interface keys of its interfaces).
//
// Only the Windows build has a type library and OLE Automation to register
// it with; in the Linux build both functions do nothing and answer S_OK.
#pragma once

#include <windows.h>

#include <string>

namespace FB::registrar {

// RegisterTypeLibrary registers the type library of the module whose file
// is `modulePath`, as that file. Answers S_OK or the failure's HRESULT.
HRESULT RegisterTypeLibrary(const std::wstring& modulePath);

// UnregisterTypeLibrary removes the registration of that module's type
// library; S_OK also when it was not registered.
HRESULT UnregisterTypeLibrary(const std::wstring& modulePath);

}  // namespace FB::registrar
