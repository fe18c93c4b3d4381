#include "instance.h"

#include <utility>

namespace activex {

Instance::Instance(FB::PluginCorePtr plugin, FB::BrowserHostPtr host, std::shared_ptr<ScriptThread> thread)
    : m_plugin(std::move(plugin)), m_host(std::move(host)), m_thread(std::move(thread)) {}

// A failing shutdown must not keep the instance's objects alive.
Instance::~Instance() {
  try {
    m_plugin->shutdown();
  } catch (...) {
  }
  m_plugin->releaseRootJSAPI();
  m_host->releaseAllJSAPIPtrs();
  // Answers that settle from now on find no window to reach script through.
  m_thread->close();
}

std::uint64_t Instance::keepCallbacks(ThenCallbacks callbacks) {
  const std::uint64_t ticket = m_nextTicket++;
  m_waiting.emplace(ticket, std::move(callbacks));
  return ticket;
}

std::optional<ThenCallbacks> Instance::takeCallbacks(std::uint64_t ticket) {
  const auto found = m_waiting.find(ticket);
  if (found == m_waiting.end()) return std::nullopt;
  ThenCallbacks callbacks = std::move(found->second);
  m_waiting.erase(found);
  return callbacks;
}

}  // namespace activex
