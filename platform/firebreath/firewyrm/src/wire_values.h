// FB::variant values as JSON, both ways. Objects cross as references:
// {"$ref": "plugin", "id": N} for the plug-in's script objects and
// {"$ref": "page", "id": N} for the page's objects. A map that could be
// taken for a reference or a wrapper travels wrapped as {"$map": {...}}.
#pragma once

#include <APITypes.h>
#include <json/value.h>
#include <variant.h>

#include <cstdint>

#include "long_texts.h"

namespace firewyrm {

inline constexpr const char* kScriptSide = "plugin";
inline constexpr const char* kPageSide = "page";

// The binding's side of each reference.
class WireObjects {
 public:
  // The page gets a script object: one more hand-over.
  virtual Json::Value referenceTo(const FB::JSAPIPtr& object) = 0;
  // A page object goes back to the page.
  virtual Json::Value referenceTo(const FB::JSObjectPtr& object) = 0;
  virtual FB::variant scriptObject(std::int64_t id) = 0;
  // The page hands over one of its objects.
  virtual FB::variant pageObject(std::int64_t id) = 0;

 protected:
  ~WireObjects() = default;
};

Json::Value Reference(const char* side, std::int64_t id);

// Non-finite doubles become what JsonCpp writes for them (null, ±1e+9999).
Json::Value ToWire(const FB::variant& value, WireObjects& objects);
// Throws MessageError for a malformed reference or wrapper. Long texts are
// moved out of `texts`: each value is read once.
FB::variant FromWire(const Json::Value& value, WireObjects& objects, LongTexts& texts);

}  // namespace firewyrm
