#include "site_gate.h"

#include <json/reader.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "error_reply.h"
#include "registration_ids.h"
#include "sites/allowed_domains.h"
#include "sites/site_rule.h"

namespace native_host {

namespace {

std::optional<Json::Value> Parsed(std::string_view message) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  if (!reader->parse(message.data(), message.data() + message.size(), &value, nullptr)) return std::nullopt;
  return value;
}

// A browser writes an origin in ASCII (its host name in punycode).
bool IsPrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::optional<std::string> OriginOf(std::string_view message) {
  const std::optional<Json::Value> value = Parsed(message);
  if (!value || !value->isObject() || value->size() != 1 || !(*value)["origin"].isString()) return std::nullopt;
  return (*value)["origin"].asString();
}

std::optional<std::string> SiteRefusal(const std::optional<std::string>& origin) {
  if (!origin) return "The plug-in's host was not told which site the page is on";
  const std::string text = "This site may not use the plug-in: " + *origin;
  if (!IsPrintableAscii(*origin)) return text;
  const std::wstring wide(origin->begin(), origin->end());
  if (!FB::sites::SiteAllowed(wide, FB::sites::AllowedDomains(L"" VELK_PLUGIN_CLASS_ID))) return text;
  return std::nullopt;
}

std::optional<std::string> RefuseRequest(std::string_view message, const std::string& text) {
  const std::optional<Json::Value> value = Parsed(message);
  if (!value || !value->isObject()) return std::nullopt;
  const Json::Value& id = (*value)["id"];
  if (!id.isInt64() || id.type() == Json::realValue) return std::nullopt;
  return ErrorReply(id.asInt64(), text);
}

}  // namespace native_host
