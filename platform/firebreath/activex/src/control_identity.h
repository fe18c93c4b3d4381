// The control's identifiers, as the library's registration names them.
#pragma once

#include <windows.h>

namespace activex {

// The control's class, which DllGetClassObject makes.
bool IsControlClass(REFCLSID classId);
// The control's own dual interface of the type library, which has no
// members beyond IDispatch's: script's calls are answered by name.
bool IsControlInterface(REFIID interfaceId);

}  // namespace activex
