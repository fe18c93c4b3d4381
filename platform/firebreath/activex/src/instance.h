// One control's plug-in instance, shared by the control and by every object
// it hands to script: it lives while script holds any of them, and goes
// with the last one (releasing the instance as every binding does), on the
// script's thread.
#pragma once

#include <BrowserHost.h>
#include <PluginCore.h>
#include <oaidl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "com_object.h"
#include "script_thread.h"

namespace activex {

// The script's functions given to one `then` of an answer not yet settled.
struct ThenCallbacks {
  ComPtr<IDispatch> onFulfilled;
  ComPtr<IDispatch> onRejected;
};

class Instance {
 public:
  Instance(FB::PluginCorePtr plugin, FB::BrowserHostPtr host, std::shared_ptr<ScriptThread> thread);
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance();

  const FB::PluginCorePtr& plugin() const { return m_plugin; }
  const FB::BrowserHostPtr& host() const { return m_host; }
  const std::shared_ptr<ScriptThread>& thread() const { return m_thread; }

  // Why script may not use the instance (the site lock); empty while it may.
  const std::wstring& refusal() const { return m_refusal; }
  void setRefusal(std::wstring refusal) { m_refusal = std::move(refusal); }

  // The callbacks waiting for a later answer, by ticket. On the script's
  // thread only, so that script objects are released there.
  std::uint64_t keepCallbacks(ThenCallbacks callbacks);
  std::optional<ThenCallbacks> takeCallbacks(std::uint64_t ticket);

 private:
  const FB::PluginCorePtr m_plugin;
  const FB::BrowserHostPtr m_host;
  const std::shared_ptr<ScriptThread> m_thread;
  std::wstring m_refusal;
  std::uint64_t m_nextTicket = 1;
  std::map<std::uint64_t, ThenCallbacks> m_waiting;
};

}  // namespace activex
