// A first pass over a message's text, before JsonCpp reads it: what JsonCpp
// lets through that the messages must not hold, and the integer "id" or
// "reply" of a message that cannot be read, so that it can still be answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace firewyrm {

// Deeper than any message of the page's, and within JsonCpp's own limit.
inline constexpr int kMaxMessageDepth = 512;

struct MessageOutline {
  // The text is one JSON object as far as this pass sees: nothing but
  // whitespace around it, no comments, nesting within kMaxMessageDepth, and
  // every \u escape of a surrogate half one of a high-then-low pair.
  bool acceptable = true;
  // The top-level member's value, when it is written as an integer.
  std::optional<std::int64_t> id;
  std::optional<std::int64_t> reply;
};

// OutlineMessage scans `text` once, without building values; it never fails.
MessageOutline OutlineMessage(std::string_view text);

}  // namespace firewyrm
