// Native messaging's framing: each message is a 4-byte little-endian length
// and that many bytes of UTF-8 JSON.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace native_host {

struct Frame {
  enum class Kind { message, oversized, end };
  Kind kind;
  std::string text;  // for a message
  std::size_t size;  // the length the frame announced
};

// The next frame from `fd`. A frame longer than `limit` is read past and
// answered oversized; end of input (inside a frame too) is the end.
Frame ReadFrame(int fd, std::size_t limit);

// Writes messages to one file descriptor, one at a time, each in frames of
// at most `frameLimit` bytes: a longer one as its parts (message_parts.h).
class FrameWriter {
 public:
  FrameWriter(int fd, std::size_t frameLimit) : m_fd(fd), m_frameLimit(frameLimit) {}

  // Nothing more is written once the reader has gone.
  void write(std::string_view message);

 private:
  void writeFrame(std::string_view frame);

  std::mutex m_mutex;
  const int m_fd;
  const std::size_t m_frameLimit;
  bool m_broken = false;
};

}  // namespace native_host
