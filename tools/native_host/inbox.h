// The messages waiting for the plug-in, read from stdin. One thread delivers
// them all, so the plug-in gets one message at a time; the reader waits
// while more than a set amount waits, so that a page sending faster than
// the plug-in works holds the host's memory to that amount.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "message_frames.h"

namespace native_host {

class Inbox {
 public:
  explicit Inbox(std::size_t maxWaiting) : m_maxWaiting(maxWaiting) {}

  // Waits while more than the set amount waits; a message larger than that
  // goes in once the others are taken.
  void push(MessageText message) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_taken.wait(lock, [this] { return m_waitingBytes < m_maxWaiting; });
      m_waitingBytes += message.size();
      m_messages.push_back(std::move(message));
    }
    m_ready.notify_one();
  }

  // No more messages from the page; those queued are still taken.
  void close() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_closed = true;
    }
    m_ready.notify_one();
  }

  // The next message, or nothing once closed and drained.
  std::optional<MessageText> pop() {
    std::optional<MessageText> message;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_ready.wait(lock, [this] { return m_closed || !m_messages.empty(); });
      if (m_messages.empty()) return std::nullopt;
      message = std::move(m_messages.front());
      m_messages.pop_front();
      m_waitingBytes -= message->size();
    }
    m_taken.notify_one();
    return message;
  }

 private:
  const std::size_t m_maxWaiting;
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::condition_variable m_taken;
  std::deque<MessageText> m_messages;
  std::size_t m_waitingBytes = 0;
  bool m_closed = false;
};

}  // namespace native_host
