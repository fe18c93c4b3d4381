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

// Writes whole frames to one file descriptor, one at a time.
class FrameWriter {
 public:
  explicit FrameWriter(int fd) : m_fd(fd) {}

  // Nothing more is written once the reader has gone.
  void write(std::string_view message);

 private:
  std::mutex m_mutex;
  const int m_fd;
  bool m_broken = false;
};

}  // namespace native_host
