// FireWyrm_Init and FireWyrm_Finit: the process's one binding. Nothing is
// thrown across the C boundary.
#include <firewyrm.h>

#include <FactoryBase.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "binding.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<firewyrm::Binding> g_binding;

// Returns a copy, so g_mutex is free while the binding works, and a binding that FireWyrm_Finit
// takes away meanwhile lives until the caller is done with it.
std::shared_ptr<firewyrm::Binding> CurrentBinding() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  return g_binding;
}

int32_t Deliver(const char* message, size_t length, FireWyrmMessageReadFunction read, void* token) {
  if (message == nullptr && length != 0) return FIREWYRM_INVALID_ARGUMENT;
  try {
    const auto binding = CurrentBinding();
    if (!binding) return FIREWYRM_NOT_INITIALIZED;
    std::function<void()> textRead;
    if (read != nullptr) textRead = [read, token] { read(token); };
    binding->deliver(std::string_view(message == nullptr ? "" : message, length), textRead);
    return FIREWYRM_OK;
  } catch (...) {
    return FIREWYRM_FAILED;
  }
}

}  // namespace

extern "C" int32_t FireWyrm_Init(FireWyrmSendFunction send, void* context, FireWyrmDeliverFunction* deliver) {
  if (send == nullptr || deliver == nullptr) return FIREWYRM_INVALID_ARGUMENT;
  try {
    const std::lock_guard<std::mutex> lock(g_mutex);
    // The lock is held from this test to the assignment, so of two simultaneous calls only one
    // initializes the plug-in.
    if (g_binding) return FIREWYRM_ALREADY_INITIALIZED;
    const FB::FactoryBasePtr factory = getFactoryInstance();
    if (!factory) return FIREWYRM_FAILED;
    factory->globalPluginInitialize();
    g_binding = std::make_shared<firewyrm::Binding>(
        factory, [send, context](std::string_view message) { send(context, message.data(), message.size()); });
  } catch (...) {
    return FIREWYRM_FAILED;
  }
  *deliver = &Deliver;
  return FIREWYRM_OK;
}

extern "C" int32_t FireWyrm_Finit(void) {
  std::shared_ptr<firewyrm::Binding> binding;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Once swapped out, the binding is unreachable for new messages and a second call returns
    // FIREWYRM_NOT_INITIALIZED. finish() then runs without g_mutex.
    binding.swap(g_binding);
  }
  if (!binding) return FIREWYRM_NOT_INITIALIZED;
  try {
    // Instances are destroyed before the plug-in's global state, which they may still use, is
    // taken down.
    binding->finish();
    binding->factory()->globalPluginDeinitialize();
  } catch (...) {
    return FIREWYRM_FAILED;
  }
  return FIREWYRM_OK;
}
