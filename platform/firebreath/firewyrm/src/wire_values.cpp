/*
 * Converts plug-in values to JSON trees and back, recursing through lists and maps. ToWire picks a
 * form by the variant's held type, FromWire by the JSON kind, and both leave objects to
 * WireObjects, which turns them into ids and ids into objects. Maps holding the reserved keys are
 * wrapped on the way out and unwrapped on the way in, so data does not pass for a reference.
 * FromWire moves long texts out of the LongTexts it is given, so a tree is converted once.
 */
#include "wire_values.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "json_messages.h"
#include "message_error.h"

namespace firewyrm {

namespace {

constexpr const char* kReferenceKey = "$ref";
constexpr const char* kMapKey = "$map";

// Mirrors the tests in FromWire: "$ref" matters in a map of any size, "$map" only as the sole key.
// So {"$map": 1} leaves as {"$map": {"$map": 1}}, while {"$map": 1, "a": 2} leaves as it is.
// Change both sides together.
bool NeedsWrapping(const FB::VariantMap& map) {
  return map.count(kReferenceKey) != 0 || (map.size() == 1 && map.count(kMapKey) != 0);
}

Json::Value MapToWire(const FB::VariantMap& map, WireObjects& objects) {
  Json::Value members(Json::objectValue);
  for (const auto& [key, member] : map) members[key] = ToWire(member, objects);
  if (!NeedsWrapping(map)) return members;
  Json::Value wrapper(Json::objectValue);
  wrapper[kMapKey] = std::move(members);
  return wrapper;
}

// Called directly on a wrapper's content, so reserved keys at that level are read as plain keys;
// the member values go through FromWire again.
FB::variant MapFromWire(const Json::Value& members, WireObjects& objects, LongTexts& texts) {
  FB::VariantMap map;
  for (auto member = members.begin(); member != members.end(); ++member) {
    map.emplace(member.name(), FromWire(*member, objects, texts));
  }
  return map;
}

FB::variant ReferenceFromWire(const Json::Value& reference, WireObjects& objects, const LongTexts& texts) {
  const Json::Value& side = reference[kReferenceKey];
  const Json::Value& id = reference["id"];
  // A missing member reads as null here and fails the type checks; the size test refuses extra
  // members.
  if (reference.size() != 2 || !side.isString() || !IsInteger(id)) {
    throw MessageError("Malformed message: an object reference needs \"$ref\" and \"id\"");
  }
  // The side may itself have been taken out as a long text, so it is looked up before comparing.
  const std::string sideText = texts.text(side);
  if (sideText == kScriptSide) return objects.scriptObject(id.asInt64());
  if (sideText == kPageSide) return objects.pageObject(id.asInt64());
  throw MessageError("Malformed message: an object reference is \"plugin\" or \"page\"");
}

// Narrows to int where the value fits: 2147483647 becomes an int, 2147483648 a long long.
FB::variant IntegerFromWire(Json::Int64 value) {
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
    return static_cast<int>(value);
  }
  return static_cast<long long>(value);
}

}  // namespace

Json::Value Reference(const char* side, std::int64_t id) {
  Json::Value reference(Json::objectValue);
  reference[kReferenceKey] = side;
  reference["id"] = Json::Int64(id);
  return reference;
}

Json::Value ToWire(const FB::variant& value, WireObjects& objects) {
  if (value.empty()) return Json::Value(Json::nullValue);
  if (value.is_of_type<bool>()) return Json::Value(value.convert_cast<bool>());
  if (value.is_of_type<int>() || value.is_of_type<long long>()) {
    return Json::Value(Json::Int64(value.convert_cast<long long>()));
  }
  if (value.is_of_type<unsigned int>() || value.is_of_type<unsigned long long>()) {
    return Json::Value(Json::UInt64(value.convert_cast<unsigned long long>()));
  }
  if (value.is_of_type<double>()) return Json::Value(value.convert_cast<double>());
  // Wide text is converted; text that is not UTF-8 fails when written.
  // Narrow text, a whole signed document perhaps, is copied once.
  if (const std::string* text = value.text_if()) return Json::Value(*text);
  if (value.is_of_type<std::wstring>()) {
    return Json::Value(value.convert_cast<std::string>());
  }
  if (value.is_of_type<FB::VariantList>()) {
    Json::Value list(Json::arrayValue);
    for (const FB::variant& element : value.convert_cast<FB::VariantList>()) list.append(ToWire(element, objects));
    return list;
  }
  if (value.is_of_type<FB::VariantMap>()) return MapToWire(value.convert_cast<FB::VariantMap>(), objects);
  if (value.is_of_type<FB::JSAPIPtr>()) return objects.referenceTo(value.convert_cast<FB::JSAPIPtr>());
  if (value.is_of_type<FB::JSObjectPtr>()) return objects.referenceTo(value.convert_cast<FB::JSObjectPtr>());
  throw std::logic_error(std::string("No JSON form for ") + value.get_type_name());
}

FB::variant FromWire(const Json::Value& value, WireObjects& objects, LongTexts& texts) {
  switch (value.type()) {
    case Json::nullValue:
      return FB::variant();
    case Json::booleanValue:
      return value.asBool();
    case Json::intValue:
      return IntegerFromWire(value.asInt64());
    case Json::uintValue:
      // JsonCpp's reader uses this kind only above the signed 64-bit range, so an unsigned 5 sent
      // out comes back as an int.
      return static_cast<unsigned long long>(value.asUInt64());
    case Json::realValue:
      return value.asDouble();
    case Json::stringValue:
      return texts.take(value);
    case Json::arrayValue: {
      FB::VariantList list;
      list.reserve(value.size());
      for (const Json::Value& element : value) list.push_back(FromWire(element, objects, texts));
      return list;
    }
    case Json::objectValue:
      // Tested before "$map": a map with "$ref" is a reference or an error, never plain data.
      if (value.isMember(kReferenceKey)) return ReferenceFromWire(value, objects, texts);
      if (value.size() == 1 && value.isMember(kMapKey)) {
        if (!value[kMapKey].isObject()) throw MessageError("Malformed message: \"$map\" must hold an object");
        return MapFromWire(value[kMapKey], objects, texts);
      }
      return MapFromWire(value, objects, texts);
  }
  // Reached only if the type is none of the enumerators above, each of which returns or throws.
  throw std::logic_error("Unknown JSON kind");
}

}  // namespace firewyrm
