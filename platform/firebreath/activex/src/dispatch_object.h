// The IDispatchEx every script-facing object of the binding shares: names
// become DISPIDs case-sensitively, as script spells them; IDispatch's calls
// go to their IDispatchEx forms; there is no type information. An object
// gives its members' DISPIDs and its InvokeEx, and its GetNextDispID and
// GetMemberName where script may enumerate it.
//
// IDispatchEx's identifier is the header's (__uuidof): mingw-w64's uuid
// library lacks it.
#pragma once

#include <dispex.h>

#include "com_object.h"

namespace activex {

template <typename... Others>
class DispatchObject : public ComObject<IDispatchEx, Others...> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    if (count == 0) return S_OK;
    HRESULT result = memberId(names[0], ids);
    // The other names would be the member's named parameters; there are none.
    for (UINT index = 1; index < count; ++index) {
      ids[index] = DISPID_UNKNOWN;
      result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                      EXCEPINFO* exception, UINT*) override {
    return this->InvokeEx(id, locale, flags, parameters, result, exception, nullptr);
  }
  STDMETHODIMP GetDispID(BSTR name, DWORD, DISPID* id) override {
    if (name == nullptr || id == nullptr) return E_POINTER;
    return memberId(name, id);
  }
  STDMETHODIMP DeleteMemberByName(BSTR, DWORD) override { return S_FALSE; }
  STDMETHODIMP DeleteMemberByDispID(DISPID) override { return S_FALSE; }
  STDMETHODIMP GetMemberProperties(DISPID, DWORD, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMemberName(DISPID, BSTR* name) override {
    if (name != nullptr) *name = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP GetNextDispID(DWORD, DISPID, DISPID* next) override {
    if (next != nullptr) *next = DISPID_STARTENUM;
    return S_FALSE;
  }
  STDMETHODIMP GetNameSpaceParent(IUnknown** parent) override {
    if (parent != nullptr) *parent = nullptr;
    return E_NOTIMPL;
  }

 protected:
  // The DISPID of the member `name`; DISP_E_UNKNOWNNAME when there is none.
  virtual HRESULT memberId(const wchar_t* name, DISPID* id) = 0;
  // Interfaces beyond IDispatch and IDispatchEx.
  virtual void* findOther(REFIID) { return nullptr; }

  void* find(REFIID interfaceId) override {
    if (interfaceId == IID_IDispatch || interfaceId == __uuidof(IDispatchEx)) return static_cast<IDispatchEx*>(this);
    return findOther(interfaceId);
  }
};

}  // namespace activex
