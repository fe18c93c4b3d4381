/*
 * Keeps a plug-in's browser host and root script object behind a recursive mutex, and counts live
 * instances in one atomic. The root object is made on first request; after a release, the next
 * request makes a new one.
 */
#include "PluginCore.h"

#include <atomic>

#include "JSAPI.h"

namespace FB {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
std::atomic<std::size_t> g_liveInstances{0};
}  // namespace

PluginCore::PluginCore() { ++g_liveInstances; }

PluginCore::~PluginCore() { --g_liveInstances; }

std::size_t PluginCore::liveInstanceCount() { return g_liveInstances; }

bool PluginCore::handleEvent(PluginEvent*, PluginEventSource*) { return false; }

void PluginCore::setHost(const BrowserHostPtr& host) {
  const Lock lock(m_mutex);
  m_host = host;
}

BrowserHostPtr PluginCore::getHost() const {
  const Lock lock(m_mutex);
  return m_host;
}

JSAPIPtr PluginCore::getRootJSAPI() {
  const Lock lock(m_mutex);
  // Created with the lock held, so two threads cannot make two roots; the recursive mutex lets
  // createJSAPI() call getHost() on this thread.
  if (!m_rootJSAPI) m_rootJSAPI = createJSAPI();
  return m_rootJSAPI;
}

void PluginCore::releaseRootJSAPI() {
  JSAPIPtr root;  // destroyed after the lock is let go
  {
    const Lock lock(m_mutex);
    root.swap(m_rootJSAPI);
  }
  // Runs without the lock, so code it calls may wait for a thread that needs the lock.
  if (root) root->invalidate();
}

}  // namespace FB
