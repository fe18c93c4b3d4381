/*
 * Builds the error replies that stand in for oversized messages. The refused message is parsed
 * only to learn who waits for an answer: a reply fails at the page, a call fails at the plug-in,
 * both under the original id.
 */
#include "size_limits.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <string>

namespace native_host {

namespace {

std::string ErrorReply(const Json::Value& id, const std::string& text) {
  Json::Value reply(Json::objectValue);
  reply["reply"] = id;
  reply["error"]["message"] = text;
  Json::StreamWriterBuilder builder;
  // No indentation puts the reply on one line.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, reply);
}

std::string TooLarge(const char* what, std::size_t size, std::size_t limit) {
  return std::string(what) + " is too large for the browser: " + std::to_string(size) + " bytes, at most " +
         std::to_string(limit);
}

}  // namespace

Refusal RefuseMessageToPage(std::string_view message) {
  Json::Value parsed;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  // The object test comes first because isMember needs an object; other text names nobody to
  // answer, so both sides stay empty.
  if (!reader->parse(message.data(), message.data() + message.size(), &parsed, nullptr) || !parsed.isObject()) {
    return {};
  }
  if (parsed.isMember("reply")) {
    return {ErrorReply(parsed["reply"], TooLarge("The answer", message.size(), kMaxMessageToPage)), std::nullopt};
  }
  if (parsed.isMember("id")) {
    return {std::nullopt, ErrorReply(parsed["id"], TooLarge("The call", message.size(), kMaxMessageToPage))};
  }
  return {};
}

std::string RefuseMessageFromPage(std::size_t size) {
  // The id is null because the message was skipped unread.
  return ErrorReply(Json::Value(), TooLarge("The message", size, kMaxMessageFromPage));
}

}  // namespace native_host
