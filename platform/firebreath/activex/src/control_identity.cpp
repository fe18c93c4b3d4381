#include "control_identity.h"

#include "module_registration.h"

namespace activex {

namespace {

// Whether `text`, a GUID in braces, names `id`; an empty text names none.
bool Names(const wchar_t* text, REFGUID id) {
  GUID named{};
  return *text != L'\0' && SUCCEEDED(CLSIDFromString(text, &named)) && named == id;
}

}  // namespace

bool IsControlClass(REFCLSID classId) { return Names(FB::registrar::ThisModuleIdentity().controlClassId, classId); }

bool IsControlInterface(REFIID interfaceId) {
  return Names(FB::registrar::ThisModuleIdentity().controlInterfaceId, interfaceId);
}

}  // namespace activex
