// The messages as JSON: one line of UTF-8 each way, and the fields the
// binding reads and writes.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "long_texts.h"

namespace firewyrm {

// A message as read: its JSON, whose long texts stand apart (every text
// in it is read through `texts`).
struct ParsedMessage {
  Json::Value json;
  LongTexts texts;
};

// One JSON object, strictly (PROTOCOL.md). Throws MessageError. The
// message keeps what it needs: `text` may go once it returns.
ParsedMessage ParseMessage(std::string_view text);
// One line; throws MessageError when a text in it is not UTF-8.
std::string WriteMessage(const Json::Value& message);

// An integer as written, without a fraction or an exponent, in 64 bits.
bool IsInteger(const Json::Value& value);

// Fields of a message; each throws MessageError naming the field.
std::int64_t IntegerField(const Json::Value& message, const char* name);
std::string TextField(const ParsedMessage& message, const char* name);

Json::Value ValueReply(const Json::Value& requestId, Json::Value value);
// A text that is not UTF-8 is replaced by one saying so.
Json::Value ErrorReply(const Json::Value& requestId, const std::string& text);
Json::Value Request(std::int64_t id, const char* command);

}  // namespace firewyrm
