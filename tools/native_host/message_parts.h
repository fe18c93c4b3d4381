// A message longer than a link passes travels as parts, each a JSON object
//   {"part": 0, "more": true, "text": "<the next piece of the message's text>"}
// sent one after another with nothing between them; the receiver joins the
// texts and reads the whole as one message. The first part of a request may
// carry its "id", of a reply its "reply", so that a message too large to
// join can still be answered, and the whole's "length" in UTF-16 code units,
// so that room for it is made once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace native_host {

struct Part {
  std::int64_t index = 0;
  bool more = false;
  std::string text;
  std::optional<std::int64_t> id;
  std::optional<std::int64_t> reply;
  std::optional<std::int64_t> length;
};

// ReadPart: the part a frame holds, or nothing when the frame is no part
// (any message whose first member is not "part").
std::optional<Part> ReadPart(std::string_view frame);

// WriteParts calls `write` with each frame of `message`: the message itself
// when it is at most `limit` bytes, else its parts, none over `limit`.
// `message` must be UTF-8: no part ends inside a character.
void WriteParts(std::string_view message, std::size_t limit, const std::function<void(std::string_view)>& write);

// Joins the parts of one message after another.
class PartJoiner {
 public:
  // A message over `bound` bytes is refused rather than joined.
  explicit PartJoiner(std::size_t bound) : m_bound(bound) {}

  struct Outcome {
    enum class Kind { incomplete, whole, refused, outOfOrder };
    explicit Outcome(Kind kind, std::string message = {}, std::size_t size = 0,
                     std::optional<std::int64_t> id = {}, std::optional<std::int64_t> reply = {})
        : kind(kind), message(std::move(message)), size(size), id(id), reply(reply) {}

    Kind kind;
    std::string message;  // when whole
    // When refused: the size reached, and the fields of the first part.
    std::size_t size;
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> reply;
  };

  Outcome take(Part part);

 private:
  const std::size_t m_bound;
  bool m_joining = false;
  bool m_refusing = false;
  std::int64_t m_next = 0;
  std::string m_text;
  std::size_t m_size = 0;
  std::optional<std::int64_t> m_id;
  std::optional<std::int64_t> m_reply;
};

}  // namespace native_host
