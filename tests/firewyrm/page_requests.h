// The page's requests to the FireWyrm binding, written once for every page
// that tests or fuzzes it. The sender gives each its "id".
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

namespace firewyrm_test {

inline Json::Value CreateRequest(const std::string& mimeType) {
  Json::Value message(Json::objectValue);
  message["cmd"] = "create";
  message["mimetype"] = mimeType;
  return message;
}

inline Json::Value InvokeRequest(std::int64_t object, const std::string& name, const Json::Value& args) {
  Json::Value message(Json::objectValue);
  message["cmd"] = "invoke";
  message["object"] = Json::Int64(object);
  message["name"] = name;
  message["args"] = args;
  return message;
}

}  // namespace firewyrm_test
