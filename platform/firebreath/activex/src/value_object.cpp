#include "value_object.h"

#include <algorithm>
#include <new>

#include "dispatch_object.h"

namespace activex {

namespace {

class ValueObject : public DispatchObject<> {
 public:
  // The first `enumerable` members are the ones for...in visits.
  ValueObject(std::vector<std::pair<std::wstring, Variant>> members, size_t enumerable)
      : m_members(std::move(members)), m_enumerable(enumerable) {}

  STDMETHODIMP InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        IServiceProvider*) override {
    if (!(flags & DISPATCH_PROPERTYGET) || !isMember(id)) return DISP_E_MEMBERNOTFOUND;
    if (result == nullptr) return S_OK;
    try {
      CopyVariant(m_members[id - 1].second.value(), result);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  STDMETHODIMP GetMemberName(DISPID id, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (!isMember(id)) return DISP_E_MEMBERNOTFOUND;
    const std::wstring& text = m_members[id - 1].first;
    *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP GetNextDispID(DWORD, DISPID id, DISPID* next) override {
    if (next == nullptr) return E_POINTER;
    const DISPID following = id == DISPID_STARTENUM ? 1 : id + 1;
    if (following < 1 || static_cast<size_t>(following) > m_enumerable) {
      *next = DISPID_STARTENUM;
      return S_FALSE;
    }
    *next = following;
    return S_OK;
  }

 protected:
  HRESULT memberId(const wchar_t* name, DISPID* id) override {
    const auto found = std::find_if(m_members.begin(), m_members.end(),
                                    [name](const auto& member) { return member.first == name; });
    if (found == m_members.end()) {
      *id = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    *id = static_cast<DISPID>(found - m_members.begin()) + 1;
    return S_OK;
  }

 private:
  bool isMember(DISPID id) const { return id >= 1 && static_cast<size_t>(id) <= m_members.size(); }

  const std::vector<std::pair<std::wstring, Variant>> m_members;
  const size_t m_enumerable;
};

}  // namespace

ComPtr<IDispatch> MakeListObject(std::vector<Variant> items) {
  std::vector<std::pair<std::wstring, Variant>> members;
  members.reserve(items.size() + 1);
  for (size_t index = 0; index < items.size(); ++index) {
    members.emplace_back(std::to_wstring(index), std::move(items[index]));
  }
  VARIANT length;
  VariantInit(&length);
  V_VT(&length) = VT_I4;
  V_I4(&length) = static_cast<LONG>(items.size());
  members.emplace_back(L"length", Variant(std::move(length)));
  const size_t indices = items.size();
  return MakeObject<ValueObject>(std::move(members), indices);
}

ComPtr<IDispatch> MakeMapObject(std::vector<std::pair<std::wstring, Variant>> members) {
  const size_t keys = members.size();
  return MakeObject<ValueObject>(std::move(members), keys);
}

}  // namespace activex
