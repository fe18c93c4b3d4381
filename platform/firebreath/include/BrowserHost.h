// FB::BrowserHost: the browser side of one plug-in instance. It keeps alive
// the script objects handed to the page until they are given up; each
// binding derives its host from it.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "APITypes.h"

namespace FB {

class BrowserHost : public std::enable_shared_from_this<BrowserHost> {
 public:
  BrowserHost() = default;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;
  virtual ~BrowserHost() = default;

  // Each retain is one reference, given up by one release. A released object
  // that nothing else holds is destroyed after the host's lock is let go, so
  // its destructor may use the host.
  virtual void retainJSAPIPtr(const JSAPIPtr& object);
  virtual void releaseJSAPIPtr(const JSAPIPtr& object);
  virtual void releaseAllJSAPIPtrs();

  // How many references the host keeps to `object`.
  std::size_t retainCount(const JSAPIPtr& object) const;

 private:
  mutable std::mutex m_mutex;
  std::vector<JSAPIPtr> m_retained;
};

}  // namespace FB
