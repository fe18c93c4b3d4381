// The page's side of FireWyrm messages, written once for every page that
// tests or fuzzes the binding: its requests (the sender gives each its "id")
// and the strict reading of what the binding sends.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

namespace firewyrm_test {

// Strict JSON, but for the root, which a message checks itself; false when
// `text` is not JSON.
inline bool ParseStrictly(const std::string& text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["strictRoot"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
}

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
