// The sizes of the browser's frames and of the messages the host joins from
// them, and what the host answers in place of a message it will not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace native_host {

// Browsers take at most 1 MiB in one frame from a native-messaging host...
inline constexpr std::size_t kMaxFrameToPage = 1024 * 1024;
// ...and send no more than 64 MiB in one.
inline constexpr std::size_t kMaxFrameFromPage = 64 * 1024 * 1024;
// The reader reads on only while less than this waits for the plug-in.
inline constexpr std::size_t kMaxWaiting = 64 * 1024 * 1024;

// The most bytes one message of the page's may have once joined: the
// setting VELK_HOST_MESSAGE_LIMIT (bytes; 1 GiB when unset), never less
// than one frame. Throws std::runtime_error for a setting that is no number.
std::size_t MessageBound();

// The error reply that refuses a message of `size` bytes, for the request
// `id` (null when it is not known).
std::string RefuseMessage(std::optional<std::int64_t> id, std::size_t size, std::size_t bound);
// The error reply, for the plug-in, that fails its call `call` in place of
// the page's answer of `size` bytes.
std::string RefuseAnswer(std::int64_t call, std::size_t size, std::size_t bound);

}  // namespace native_host
