#include "message_frames.h"

#include <cstdint>
#include <utility>

#include "host_platform.h"
#include "message_parts.h"

namespace native_host {

namespace {

// Whether all `size` bytes arrived.
bool ReadExactly(int fd, char* buffer, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t got = platform::ReadSome(fd, buffer, size);
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteExactly(int fd, const char* buffer, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t put = platform::WriteSome(fd, buffer, size);
    if (put <= 0) return false;
    buffer += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Reads in pieces, so a huge frame takes no matching memory: 150000 bytes go as 65536, 65536 and
// 18928.
bool SkipExactly(int fd, std::size_t size) {
  char buffer[65536];
  while (size > 0) {
    const std::size_t piece = size < sizeof buffer ? size : sizeof buffer;
    if (!ReadExactly(fd, buffer, piece)) return false;
    size -= piece;
  }
  return true;
}

}  // namespace

Frame ReadFrame(int fd, std::size_t limit) {
  unsigned char header[4];
  if (!ReadExactly(fd, reinterpret_cast<char*>(header), sizeof header)) return Frame{Frame::Kind::end, {}, 0};
  const std::size_t size = std::uint32_t(header[0]) | std::uint32_t(header[1]) << 8 |
                           std::uint32_t(header[2]) << 16 | std::uint32_t(header[3]) << 24;
  if (size > limit) {
    if (!SkipExactly(fd, size)) return Frame{Frame::Kind::end, {}, size};
    return Frame{Frame::Kind::oversized, {}, size};
  }
  MessageText text = MessageText::Uninitialized(size);
  if (!ReadExactly(fd, text.data(), size)) return Frame{Frame::Kind::end, {}, size};
  return Frame{Frame::Kind::message, std::move(text), size};
}

void FrameWriter::write(std::string_view message) {
  // The parts of one message go together.
  const std::lock_guard<std::mutex> lock(m_mutex);
  WriteParts(message, m_frameLimit, [this](std::string_view frame) { writeFrame(frame); });
}

void FrameWriter::writeFrame(std::string_view frame) {
  if (m_broken) return;
  const auto size = static_cast<std::uint32_t>(frame.size());
  const char header[4] = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                          static_cast<char>(size >> 16 & 0xFF), static_cast<char>(size >> 24 & 0xFF)};
  m_broken = !WriteExactly(m_fd, header, sizeof header) || !WriteExactly(m_fd, frame.data(), frame.size());
}

}  // namespace native_host
