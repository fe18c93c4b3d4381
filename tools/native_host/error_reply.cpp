/*
 * Builds the reply as a JSON tree and writes it without indentation, so the whole answer is one
 * line.
 */
#include "error_reply.h"

#include <json/writer.h>

namespace native_host {

std::string ErrorReply(std::optional<std::int64_t> id, const std::string& text) {
  Json::Value reply(Json::objectValue);
  reply["reply"] = id ? Json::Value(Json::Int64(*id)) : Json::Value();
  reply["error"]["message"] = text;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, reply);
}

}  // namespace native_host
