// The messages as JSON: one line of UTF-8 each way, and the fields the
// binding reads and writes.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace firewyrm {

// One JSON object, strictly: no comments, no trailing text, no duplicate
// keys, UTF-8 only. Throws MessageError.
Json::Value ParseMessage(std::string_view text);
// One line; throws MessageError when a text in it is not UTF-8.
std::string WriteMessage(const Json::Value& message);

// An integer as written, without a fraction or an exponent, in 64 bits.
bool IsInteger(const Json::Value& value);

// Fields of a message; each throws MessageError naming the field.
std::int64_t IntegerField(const Json::Value& message, const char* name);
std::string TextField(const Json::Value& message, const char* name);

Json::Value ValueReply(const Json::Value& requestId, Json::Value value);
// A text that is not UTF-8 is replaced by one saying so.
Json::Value ErrorReply(const Json::Value& requestId, const std::string& text);
Json::Value Request(std::int64_t id, const char* command);

}  // namespace firewyrm
