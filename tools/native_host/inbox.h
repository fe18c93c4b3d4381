// The messages waiting for the plug-in: the page's, read from stdin, and the
// host's own answers to calls it refused to pass on. One thread delivers
// them all, so the plug-in gets one message at a time.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace native_host {

class Inbox {
 public:
  void push(std::string message) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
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
  std::optional<std::string> pop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return m_closed || !m_messages.empty(); });
    if (m_messages.empty()) return std::nullopt;
    std::string message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::string> m_messages;
  bool m_closed = false;
};

}  // namespace native_host
