// The class object of the control's class. It is the library's own, never
// deleted; its references and server locks keep the library loaded.
#include <new>

#include "activex_exports.h"
#include "com_object.h"
#include "control.h"
#include "control_identity.h"

namespace activex {

namespace {

// The single instance has static storage, so Release must not delete it and the returned counts
// are fixed numbers. Each reference is added to the module-wide count instead, the one InUse
// reads.
class ClassFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (interfaceId != IID_IUnknown && interfaceId != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    AddModuleReference();
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    ReleaseModuleReference();
    return 1;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID interfaceId, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The out pointer is already null here, so a refused caller holds nothing to release.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // C++ exceptions must not cross a COM call, so each one becomes an HRESULT.
    try {
      return MakeControl()->QueryInterface(interfaceId, object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }
  // Locks and references share one count, so each TRUE needs a matching FALSE before the library
  // can count as unused.
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      AddModuleReference();
    } else {
      ReleaseModuleReference();
    }
    return S_OK;
  }
};

ClassFactory g_classFactory;

}  // namespace

HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsControlClass(classId)) return CLASS_E_CLASSNOTAVAILABLE;
  // The reference added by a successful query belongs to the caller.
  return g_classFactory.QueryInterface(interfaceId, object);
}

bool InUse() { return ModuleInUse(); }

}  // namespace activex
