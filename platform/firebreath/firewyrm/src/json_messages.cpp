#include "json_messages.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>

#include "long_texts.h"
#include "message_error.h"
#include "message_outline.h"
#include "unicode_text.h"

namespace firewyrm {

namespace {

std::unique_ptr<Json::CharReader> MakeReader() {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["skipBom"] = false;
  return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

std::unique_ptr<Json::StreamWriter> MakeWriter() {
  Json::StreamWriterBuilder builder;
  // Without indentation JsonCpp puts no line breaks between members, which keeps a message on one
  // line; breaks inside texts are escaped.
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;  // Cyrillic as itself, not as \u escapes
  return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
}

}  // namespace

ParsedMessage ParseMessage(std::string_view text) {
  if (!FB::detail::IsUtf8(text)) throw MessageError("Malformed message: not UTF-8");
  const MessageError notAnObject("Malformed message: not one JSON object");
  // JsonCpp lets comments, a byte-order mark and unpaired surrogate halves
  // through, and throws past its depth limit.
  if (!OutlineMessage(text).acceptable) throw notAnObject;
  ParsedMessage message{Json::Value(), LongTexts(text)};
  const std::string_view reduced = message.texts.message();
  std::string errors;
  bool parsed = false;
  try {
    parsed = MakeReader()->parse(reduced.data(), reduced.data() + reduced.size(), &message.json, &errors);
  } catch (const std::exception&) {
  }
  if (!parsed || !message.json.isObject()) throw notAnObject;
  message.texts.forgetMessage();
  return message;
}

std::string WriteMessage(const Json::Value& message) {
  std::optional<std::string> text = WriteUtf8WithLongTexts(message, *MakeWriter());
  if (!text) throw MessageError("A text in the answer is not UTF-8");
  return *std::move(text);
}

bool IsInteger(const Json::Value& value) {
  // JsonCpp also calls 2.0 an Int64.
  return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt64();
}

std::int64_t IntegerField(const Json::Value& message, const char* name) {
  const Json::Value& field = message[name];
  if (!IsInteger(field)) throw MessageError(std::string("Malformed message: \"") + name + "\" must be an integer");
  return field.asInt64();
}

std::string TextField(const ParsedMessage& message, const char* name) {
  const Json::Value& field = message.json[name];
  if (!field.isString()) throw MessageError(std::string("Malformed message: \"") + name + "\" must be a text");
  return message.texts.text(field);
}

Json::Value ValueReply(const Json::Value& requestId, Json::Value value) {
  Json::Value reply(Json::objectValue);
  reply["reply"] = requestId;
  reply["value"] = std::move(value);
  return reply;
}

Json::Value ErrorReply(const Json::Value& requestId, const std::string& text) {
  Json::Value reply(Json::objectValue);
  reply["reply"] = requestId;
  // A reply that could not be written would leave the request unanswered.
  reply["error"]["message"] = FB::detail::IsUtf8(text) ? text : "The failure's text is not UTF-8";
  return reply;
}

Json::Value Request(std::int64_t id, const char* command) {
  Json::Value request(Json::objectValue);
  request["id"] = Json::Int64(id);
  request["cmd"] = command;
  return request;
}

}  // namespace firewyrm
