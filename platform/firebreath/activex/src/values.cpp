#include "values.h"

#include <JSExceptions.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "own_script_object.h"
#include "page_object.h"
#include "script_call.h"
#include "script_object.h"
#include "value_object.h"

namespace activex {

namespace {

Variant NumberVariant(double number) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_R8;
  V_R8(&value) = number;
  return Variant(std::move(value));
}

Variant IntegerVariant(long long integer) {
  if (integer < std::numeric_limits<LONG>::min() || integer > std::numeric_limits<LONG>::max()) {
    return NumberVariant(static_cast<double>(integer));
  }
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_I4;
  V_I4(&value) = static_cast<LONG>(integer);
  return Variant(std::move(value));
}

Variant BooleanVariant(bool flag) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_BOOL;
  V_BOOL(&value) = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return Variant(std::move(value));
}

Variant ListVariant(const FB::VariantList& list, const std::shared_ptr<Instance>& instance) {
  std::vector<Variant> items;
  items.reserve(list.size());
  for (const FB::variant& item : list) items.push_back(ToScript(item, instance));
  return ObjectVariant(MakeListObject(std::move(items)).Get());
}

Variant MapVariant(const FB::VariantMap& map, const std::shared_ptr<Instance>& instance) {
  std::vector<std::pair<std::wstring, Variant>> members;
  members.reserve(map.size());
  for (const auto& [name, item] : map) members.emplace_back(WideText(name), ToScript(item, instance));
  return ObjectVariant(MakeMapObject(std::move(members)).Get());
}

// The script's arrays being read, outermost first (by identity), so that
// an array holding itself is refused rather than read without end.
using ArrayPath = std::vector<IUnknown*>;

FB::variant FromScriptIn(const VARIANT& value, const std::shared_ptr<Instance>& instance, ArrayPath& path);

// The length of a script array: a whole, non-negative `length` and a
// member at every index below it; none for any other object.
std::optional<LONG> ArrayLength(IDispatch* object) {
  const std::optional<DISPID> lengthId = FindMember(object, L"length");
  if (!lengthId) return std::nullopt;
  Variant length;
  try {
    length = GetMember(object, *lengthId, "");
  } catch (const FB::script_error&) {
    return std::nullopt;
  }
  double count = -1;
  if (V_VT(&length.value()) == VT_I4) count = V_I4(&length.value());
  if (V_VT(&length.value()) == VT_R8) count = V_R8(&length.value());
  if (!(count >= 0 && count <= std::numeric_limits<LONG>::max()) || count != std::floor(count)) return std::nullopt;
  const auto elements = static_cast<LONG>(count);
  for (LONG index = 0; index < elements; ++index) {
    if (!FindMember(object, std::to_wstring(index))) return std::nullopt;
  }
  return elements;
}

FB::VariantList ListFromScript(IDispatch* array, LONG length, const std::shared_ptr<Instance>& instance,
                               ArrayPath& path) {
  ComPtr<IUnknown> identity;
  array->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.GetAddressOf()));
  if (std::find(path.begin(), path.end(), identity.Get()) != path.end()) {
    throw FB::script_error("A page array holds itself");
  }
  path.push_back(identity.Get());
  FB::VariantList list;
  list.reserve(static_cast<size_t>(length));
  for (LONG index = 0; index < length; ++index) {
    const std::optional<DISPID> element = FindMember(array, std::to_wstring(index));
    if (!element) throw FB::script_error("The page refused an element of an array");
    const Variant item = GetMember(array, *element, "The page refused an element of an array");
    list.push_back(FromScriptIn(item.value(), instance, path));
  }
  path.pop_back();
  return list;
}

FB::variant ObjectFromScript(IDispatch* object, const std::shared_ptr<Instance>& instance, ArrayPath& path) {
  ComPtr<OwnScriptObject> own;
  if (SUCCEEDED(object->QueryInterface(IID_OwnScriptObject, reinterpret_cast<void**>(own.GetAddressOf())))) {
    FB::JSAPIPtr api = own->scriptObject();
    if (!api) throw FB::object_invalidated();
    return api;
  }
  if (const std::optional<LONG> length = ArrayLength(object)) return ListFromScript(object, *length, instance, path);
  return FB::JSObjectPtr(std::make_shared<PageObject>(instance, ComPtr<IDispatch>(object)));
}

FB::variant FromScriptIn(const VARIANT& value, const std::shared_ptr<Instance>& instance, ArrayPath& path) {
  switch (V_VT(&value)) {
    case VT_EMPTY:
    case VT_NULL:
      return FB::variant();
    case VT_BOOL:
      return V_BOOL(&value) != VARIANT_FALSE;
    case VT_I1:
      return static_cast<int>(V_I1(&value));
    case VT_I2:
      return static_cast<int>(V_I2(&value));
    case VT_I4:
      return static_cast<int>(V_I4(&value));
    case VT_INT:
      return static_cast<int>(V_INT(&value));
    case VT_UI1:
      return static_cast<unsigned int>(V_UI1(&value));
    case VT_UI2:
      return static_cast<unsigned int>(V_UI2(&value));
    case VT_UI4:
      return static_cast<unsigned int>(V_UI4(&value));
    case VT_UINT:
      return static_cast<unsigned int>(V_UINT(&value));
    case VT_I8:
      return static_cast<long long>(V_I8(&value));
    case VT_UI8:
      return static_cast<unsigned long long>(V_UI8(&value));
    case VT_R4:
      return static_cast<double>(V_R4(&value));
    case VT_R8:
      return V_R8(&value);
    case VT_CY:
    case VT_DECIMAL:
    case VT_DATE: {
      Variant number;
      if (FAILED(VariantChangeType(number.receive(), SourceOf(value), 0, VT_R8))) break;
      return V_R8(&number.value());
    }
    case VT_BSTR:
      return TextOf(V_BSTR(&value));
    case VT_DISPATCH:
      if (V_DISPATCH(&value) == nullptr) return FB::variant();
      return ObjectFromScript(V_DISPATCH(&value), instance, path);
    default:
      if (V_VT(&value) & VT_BYREF) {
        Variant referenced;
        if (FAILED(VariantCopyInd(referenced.receive(), SourceOf(value)))) break;
        return FromScriptIn(referenced.value(), instance, path);
      }
      break;
  }
  throw FB::script_error("The page's value of type " + std::to_string(V_VT(&value)) + " cannot be passed");
}

}  // namespace

Variant ToScript(const FB::variant& value, const std::shared_ptr<Instance>& instance) {
  if (value.empty()) return Variant();
  if (value.is_of_type<bool>()) return BooleanVariant(value.convert_cast<bool>());
  if (value.is_of_type<int>() || value.is_of_type<long long>()) return IntegerVariant(value.convert_cast<long long>());
  if (value.is_of_type<unsigned int>() || value.is_of_type<unsigned long long>()) {
    const auto integer = value.convert_cast<unsigned long long>();
    if (integer > static_cast<unsigned long long>(std::numeric_limits<LONG>::max())) {
      return NumberVariant(static_cast<double>(integer));
    }
    return IntegerVariant(static_cast<long long>(integer));
  }
  if (value.is_of_type<double>()) return NumberVariant(value.convert_cast<double>());
  if (value.is_of_type<std::wstring>()) return TextVariant(value.convert_cast<std::wstring>());
  if (value.is_of_type<std::string>()) return TextVariant(WideText(*value.text_if()));
  if (value.is_of_type<FB::VariantList>()) return ListVariant(value.convert_cast<FB::VariantList>(), instance);
  if (value.is_of_type<FB::VariantMap>()) return MapVariant(value.convert_cast<FB::VariantMap>(), instance);
  if (value.is_of_type<FB::JSAPIPtr>()) {
    return ObjectVariant(MakeScriptObject(instance, value.convert_cast<FB::JSAPIPtr>()).Get());
  }
  if (value.is_of_type<FB::JSObjectPtr>()) {
    const auto page = std::dynamic_pointer_cast<PageObject>(value.convert_cast<FB::JSObjectPtr>());
    if (!page) throw std::logic_error("Only the page's own objects can be passed to the page");
    return ObjectVariant(page->object());
  }
  throw std::logic_error(std::string("No script form for ") + value.get_type_name());
}

FB::variant FromScript(const VARIANT& value, const std::shared_ptr<Instance>& instance) {
  ArrayPath path;
  return FromScriptIn(value, instance, path);
}

}  // namespace activex
