#include "script_call.h"

#include <JSExceptions.h>
#include <dispex.h>

#include <utility>

#include "com_object.h"

namespace activex {

namespace {

Variant Call(IDispatch* object, DISPID member, WORD flags, DISPPARAMS* parameters, const std::string& failure) {
  Variant result;
  EXCEPINFO exception{};
  const HRESULT outcome =
      object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, parameters, result.receive(), &exception, nullptr);
  const Bstr source(exception.bstrSource);
  const Bstr description(exception.bstrDescription);
  const Bstr help(exception.bstrHelpFile);
  if (SUCCEEDED(outcome)) return result;
  std::string text = failure;
  if (description && SysStringLen(description.get()) > 0) {
    try {
      text = Utf8Text(TextOf(description.get()));
    } catch (const FB::script_error&) {
    }
  }
  throw FB::script_error(text);
}

}  // namespace

std::optional<DISPID> FindMember(IDispatch* object, const std::wstring& name) {
  Bstr text = MakeBstr(name);
  DISPID id = DISPID_UNKNOWN;
  ComPtr<IDispatchEx> extended;
  HRESULT found = E_FAIL;
  if (SUCCEEDED(object->QueryInterface(__uuidof(IDispatchEx), reinterpret_cast<void**>(extended.GetAddressOf())))) {
    found = extended->GetDispID(text.get(), fdexNameCaseSensitive, &id);
  } else {
    LPOLESTR names[] = {text.get()};
    found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  }
  if (FAILED(found)) return std::nullopt;
  return id;
}

Variant GetMember(IDispatch* object, DISPID member, const std::string& failure) {
  DISPPARAMS none{};
  return Call(object, member, DISPATCH_PROPERTYGET, &none, failure);
}

Variant CallMember(IDispatch* object, DISPID member, std::vector<Variant> arguments, const std::string& failure) {
  CallArguments values(std::move(arguments));
  return Call(object, member, DISPATCH_METHOD, values.parameters(), failure);
}

}  // namespace activex
