#include "values.h"

#include <JSExceptions.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser.h"
#include "page_object.h"
#include "script_object.h"

namespace npapi {

namespace {

NPVariant NumberVariant(double number) {
  NPVariant variant{};
  variant.type = NPVariantType_Double;
  variant.value.doubleValue = number;
  return variant;
}

// Integers outside int32 reach the page as numbers, as script would have them.
NPVariant IntegerVariant(long long integer) {
  // 2147483647 stays an int32, while 2147483648 becomes a double. A double is exact for integers
  // up to 2^53; beyond that the page may get a rounded number.
  if (integer < std::numeric_limits<int32_t>::min() || integer > std::numeric_limits<int32_t>::max()) {
    return NumberVariant(static_cast<double>(integer));
  }
  NPVariant variant{};
  variant.type = NPVariantType_Int32;
  variant.value.intValue = static_cast<int32_t>(integer);
  return variant;
}

// A new, empty Array or Object of the page, made by calling the window's
// constructor of that name, so the page gets its own kind of value.
ObjectHandle NewPageValue(NPP npp, const char* constructor) {
  NPObject* window = nullptr;
  if (Browser().getvalue(npp, NPNVWindowNPObject, &window) != NPERR_NO_ERROR || !window) {
    throw std::runtime_error("The page's window object is not available");
  }
  const ObjectHandle ownedWindow(window);
  NPVariant made{};
  if (!Browser().invoke(npp, window, Browser().getstringidentifier(constructor), nullptr, 0, &made)) {
    throw std::runtime_error(std::string("The page refused to make an ") + constructor);
  }
  const VariantHandle ownedMade(&made);
  if (made.type != NPVariantType_Object) throw std::runtime_error(std::string("The page's ") + constructor + " is not an object");
  return Retained(made.value.objectValue);
}

NPVariant ListVariant(const FB::VariantList& list, const InstancePtr& instance) {
  ObjectHandle array = NewPageValue(instance->npp, "Array");
  const NPIdentifier push = Browser().getstringidentifier("push");
  for (const FB::variant& item : list) {
    NPVariant element = ToScript(item, instance);
    const VariantHandle ownedElement(&element);
    NPVariant ignored{};
    if (!Browser().invoke(instance->npp, array.get(), push, &element, 1, &ignored)) {
      throw std::runtime_error("The page refused an element of a list");
    }
    Browser().releasevariantvalue(&ignored);
  }
  return ObjectVariant(array.release());
}

NPVariant MapVariant(const FB::VariantMap& map, const InstancePtr& instance) {
  ObjectHandle object = NewPageValue(instance->npp, "Object");
  for (const auto& [name, item] : map) {
    NPVariant value = ToScript(item, instance);
    const VariantHandle ownedValue(&value);
    if (!Browser().setproperty(instance->npp, object.get(), Browser().getstringidentifier(name.c_str()), &value)) {
      throw std::runtime_error("The page refused the member " + name);
    }
  }
  return ObjectVariant(object.release());
}

// The page's arrays being read, outermost first, so that an array holding
// itself is refused rather than read without end.
using ArrayPath = std::vector<NPObject*>;

FB::variant FromPage(const NPVariant& value, const InstancePtr& instance, ArrayPath& path);

// The length of a page array: an object whose "length" is a whole number
// and that has a member at every index below it; none for other objects,
// which stay page objects.
std::optional<int32_t> ArrayLength(NPP npp, NPObject* object) {
  const NPIdentifier lengthName = Browser().getstringidentifier("length");
  if (!Browser().hasproperty(npp, object, lengthName)) return std::nullopt;
  NPVariant length{};
  if (!Browser().getproperty(npp, object, lengthName, &length)) return std::nullopt;
  const VariantHandle ownedLength(&length);
  double count = -1;
  if (length.type == NPVariantType_Int32) count = length.value.intValue;
  if (length.type == NPVariantType_Double) count = length.value.doubleValue;
  if (!(count >= 0 && count <= std::numeric_limits<int32_t>::max()) || count != std::floor(count)) {
    return std::nullopt;
  }
  const auto elements = static_cast<int32_t>(count);
  for (int32_t index = 0; index < elements; ++index) {
    if (!Browser().hasproperty(npp, object, Browser().getintidentifier(index))) return std::nullopt;
  }
  return elements;
}

FB::VariantList ListFromPage(NPObject* array, int32_t length, const InstancePtr& instance, ArrayPath& path) {
  if (std::find(path.begin(), path.end(), array) != path.end()) throw FB::script_error("A page array holds itself");
  path.push_back(array);
  FB::VariantList list;
  list.reserve(static_cast<std::size_t>(length));
  for (int32_t index = 0; index < length; ++index) {
    NPVariant element{};
    if (!Browser().getproperty(instance->npp, array, Browser().getintidentifier(index), &element)) {
      throw FB::script_error("The page refused an element of an array");
    }
    const VariantHandle ownedElement(&element);
    list.push_back(FromPage(element, instance, path));
  }
  path.pop_back();
  return list;
}

FB::variant FromPage(const NPVariant& value, const InstancePtr& instance, ArrayPath& path) {
  switch (value.type) {
    case NPVariantType_Void:
    case NPVariantType_Null:
      return FB::variant();
    case NPVariantType_Bool:
      return value.value.boolValue;
    case NPVariantType_Int32:
      return static_cast<int>(value.value.intValue);
    case NPVariantType_Double:
      return value.value.doubleValue;
    case NPVariantType_String:
      return std::string(value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length);
    case NPVariantType_Object: {
      NPObject* object = value.value.objectValue;
      if (object->_class == &ScriptObject::objectClass) {
        const FB::JSAPIPtr api = static_cast<ScriptObject*>(object)->api.lock();
        if (!api) throw FB::object_invalidated();
        return api;
      }
      if (const std::optional<int32_t> length = ArrayLength(instance->npp, object)) {
        return ListFromPage(object, *length, instance, path);
      }
      return FB::JSObjectPtr(std::make_shared<PageObject>(instance, object));
    }
  }
  throw std::logic_error("Unknown NPVariant type");
}

}  // namespace

NPVariant ToScript(const FB::variant& value, const InstancePtr& instance) {
  NPVariant variant{};
  variant.type = NPVariantType_Void;
  if (value.empty()) return variant;
  if (value.is_of_type<bool>()) {
    variant.type = NPVariantType_Bool;
    variant.value.boolValue = value.convert_cast<bool>();
    return variant;
  }
  if (value.is_of_type<int>() || value.is_of_type<long long>()) return IntegerVariant(value.convert_cast<long long>());
  if (value.is_of_type<unsigned int>() || value.is_of_type<unsigned long long>()) {
    const auto integer = value.convert_cast<unsigned long long>();
    // Compared while still unsigned: 18446744073709551615 would turn into -1 as a long long and
    // reach the page as that.
    if (integer > static_cast<unsigned long long>(std::numeric_limits<int32_t>::max())) {
      return NumberVariant(static_cast<double>(integer));
    }
    return IntegerVariant(static_cast<long long>(integer));
  }
  if (value.is_of_type<double>()) return NumberVariant(value.convert_cast<double>());
  if (value.is_of_type<std::string>() || value.is_of_type<std::wstring>()) {
    return TextVariant(value.convert_cast<std::string>());
  }
  if (value.is_of_type<FB::VariantList>()) return ListVariant(value.convert_cast<FB::VariantList>(), instance);
  if (value.is_of_type<FB::VariantMap>()) return MapVariant(value.convert_cast<FB::VariantMap>(), instance);
  if (value.is_of_type<FB::JSAPIPtr>()) {
    // NewScriptObject answers with one reference for its caller, and the variant takes it over, so
    // no further retain belongs here.
    return ObjectVariant(NewScriptObject(instance, value.convert_cast<FB::JSAPIPtr>()));
  }
  if (value.is_of_type<FB::JSObjectPtr>()) {
    const auto page = std::dynamic_pointer_cast<PageObject>(value.convert_cast<FB::JSObjectPtr>());
    if (!page) throw std::logic_error("Only the page's own objects can be passed to the page");
    // Releasing the variant will drop a reference, so one is added for it here.
    return ObjectVariant(Browser().retainobject(page->object()));
  }
  throw std::logic_error(std::string("No script form for ") + value.get_type_name());
}

FB::variant FromScript(const NPVariant& value, const InstancePtr& instance) {
  ArrayPath path;
  return FromPage(value, instance, path);
}

}  // namespace npapi
