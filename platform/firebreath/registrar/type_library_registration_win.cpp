#include "type_library_registration.h"

#include <oleauto.h>

#include <memory>

namespace FB::registrar {

namespace {

struct Releaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
using TypeLibrary = std::unique_ptr<ITypeLib, Releaser>;

struct TextFreer {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using OwnedText = std::unique_ptr<OLECHAR, TextFreer>;

// The library's identity: a copy, so nothing is left to give back.
HRESULT LibraryAttributes(ITypeLib& library, TLIBATTR& copy) {
  TLIBATTR* attributes = nullptr;
  const HRESULT result = library.GetLibAttr(&attributes);
  if (FAILED(result)) return result;
  copy = *attributes;
  library.ReleaseTLibAttr(attributes);
  return S_OK;
}

}  // namespace

HRESULT RegisterTypeLibrary(const std::wstring& modulePath) {
  ITypeLib* loaded = nullptr;
  const HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &loaded);
  const TypeLibrary library(loaded);
  if (FAILED(result)) return result;
  // Registered under the path the control's class names, not the one the
  // loader resolved (Wine's has a \\?\ prefix). The call takes the path
  // as writable text, though it only reads it.
  std::wstring file = modulePath;
  return RegisterTypeLib(library.get(), file.data(), nullptr);
}

HRESULT UnregisterTypeLibrary(const std::wstring& modulePath) {
  ITypeLib* loaded = nullptr;
  HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &loaded);
  const TypeLibrary library(loaded);
  if (FAILED(result)) return result;
  TLIBATTR attributes{};
  result = LibraryAttributes(*library, attributes);
  if (FAILED(result)) return result;

  // UnRegisterTypeLib fails for a library that is not registered (Wine
  // answers E_INVALIDARG); asking first lets unregistration run twice, as
  // the scripts' removal can.
  BSTR path = nullptr;
  result = QueryPathOfRegTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                                 attributes.lcid, &path);
  const OwnedText registeredPath(path);
  if (result == TYPE_E_LIBNOTREGISTERED) return S_OK;
  if (FAILED(result)) return result;
  return UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum, attributes.lcid,
                           attributes.syskind);
}

}  // namespace FB::registrar
