// What the library's COM exports answer for the ActiveX control.
#pragma once

#include <windows.h>

namespace activex {

// DllGetClassObject: the class object of the library's control class
// (ThisModuleIdentity), CLASS_E_CLASSNOTAVAILABLE for any other class.
HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object);
// Whether any object of the binding lives or a client locked the server.
bool InUse();

}  // namespace activex
