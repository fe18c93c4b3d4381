// The Linux build carries no type library, and the stand-in machine has no
// OLE Automation to register one with.
#include "type_library_registration.h"

namespace FB::registrar {

HRESULT RegisterTypeLibrary(const std::wstring&) { return S_OK; }

HRESULT UnregisterTypeLibrary(const std::wstring&) { return S_OK; }

}  // namespace FB::registrar
