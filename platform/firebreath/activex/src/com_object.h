// The IUnknown every COM object of the binding shares: a reference count of
// its own, the object deleted when it reaches zero, and the library kept
// loaded while the object lives.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <utility>

#include "com_ptr.h"

namespace activex {

// The objects and server locks that keep the library loaded (DllCanUnloadNow).
void AddModuleReference();
void ReleaseModuleReference();
bool ModuleInUse();

// Interfaces: the COM interfaces the object implements; the first one is
// its IUnknown.
template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() { AddModuleReference(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() { ReleaseModuleReference(); }

  STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = interfaceId == IID_IUnknown ? unknown() : find(interfaceId);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // The interface `interfaceId` of the object other than IUnknown, or null.
  virtual void* find(REFIID interfaceId) = 0;

 private:
  template <typename First, typename...>
  struct FirstOf {
    using type = First;
  };
  IUnknown* unknown() { return static_cast<typename FirstOf<Interfaces...>::type*>(this); }

  std::atomic<ULONG> m_references{1};
};

// A new T with one reference, the result's.
template <typename T, typename... Arguments>
ComPtr<T> MakeObject(Arguments&&... arguments) {
  ComPtr<T> object;
  object.Attach(new T(std::forward<Arguments>(arguments)...));
  return object;
}

}  // namespace activex
