// Where the binding's messages leave: the host's send function, called by one
// thread at a time, and never again once closed.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace firewyrm {

class Outbox {
 public:
  using SendFunction = std::function<void(std::string_view message)>;

  explicit Outbox(SendFunction send) : m_send(std::move(send)) {}

  void send(const std::string& message) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open) m_send(message);
  }

  void close() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
  }

 private:
  std::mutex m_mutex;
  bool m_open = true;
  const SendFunction m_send;
};

}  // namespace firewyrm
