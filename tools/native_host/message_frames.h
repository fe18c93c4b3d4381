// Native messaging's framing: each message is a 4-byte little-endian length
// and that many bytes of UTF-8 JSON.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace native_host {

// A message's text as the host holds it: read from a frame into memory that
// is not cleared first (the read overwrites all of it, and a frame is as
// large as a call's data), or joined from parts, or made by the host.
class MessageText {
 public:
  MessageText() = default;
  // Implicit both ways: the joined and the host's own texts become
  // messages, and a message is read as the text it holds.
  MessageText(std::string text) : m_text(std::move(text)) {}

  // Room for `size` bytes whose values are left as they are.
  static MessageText Uninitialized(std::size_t size) {
    MessageText text;
    text.m_read.reset(new char[size]);
    text.m_readSize = size;
    return text;
  }

  // Gives the memory back at once (a move from an empty text would keep
  // the joined text's).
  void release() {
    m_read.reset();
    m_readSize = 0;
    std::string().swap(m_text);
  }

  char* data() { return m_read ? m_read.get() : m_text.data(); }
  const char* data() const { return m_read ? m_read.get() : m_text.data(); }
  std::size_t size() const { return m_read ? m_readSize : m_text.size(); }
  operator std::string_view() const { return std::string_view(data(), size()); }

 private:
  std::unique_ptr<char[]> m_read;
  std::size_t m_readSize = 0;
  std::string m_text;
};

struct Frame {
  enum class Kind { message, oversized, end };
  Kind kind;
  MessageText text;  // for a message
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
