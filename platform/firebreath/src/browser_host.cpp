/*
 * Keeps script objects alive while others hold them weakly: m_retained, guarded by m_mutex, has
 * one entry for each retain, so an object retained twice needs two releases.
 */
#include "BrowserHost.h"

#include <algorithm>

#include "JSAPI.h"

namespace FB {

using Lock = std::lock_guard<std::mutex>;

void BrowserHost::retainJSAPIPtr(const JSAPIPtr& object) {
  if (!object) return;
  const Lock lock(m_mutex);
  m_retained.push_back(object);
}

void BrowserHost::releaseJSAPIPtr(const JSAPIPtr& object) {
  // Dropping the last reference runs the object's destructor, which would deadlock if it called
  // the host with the mutex held.
  JSAPIPtr released;  // outlives the lock
  const Lock lock(m_mutex);
  const auto found = std::find(m_retained.begin(), m_retained.end(), object);
  if (found == m_retained.end()) return;
  released = std::move(*found);
  m_retained.erase(found);
}

void BrowserHost::releaseAllJSAPIPtrs() {
  std::vector<JSAPIPtr> released;  // outlives the lock
  const Lock lock(m_mutex);
  released.swap(m_retained);
}

std::size_t BrowserHost::retainCount(const JSAPIPtr& object) const {
  const Lock lock(m_mutex);
  return static_cast<std::size_t>(std::count(m_retained.begin(), m_retained.end(), object));
}

}  // namespace FB
