// The contexts handed to the caller. A context owns everything it handed
// out (output blocks, results, streams) until the caller releases it, and
// closing the context releases whatever is left.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/pki/openssl/key_profile.h"

class StreamSigner;

class ProviderContext {
 public:
  explicit ProviderContext(std::optional<KeyProfile> profile);
  ~ProviderContext();
  ProviderContext(const ProviderContext&) = delete;
  ProviderContext& operator=(const ProviderContext&) = delete;

  // The profile; a context opened without one throws PkiError(kPkiNoProfile).
  KeyProfile& profile();

  // Keep holds `object` until release(address), `address` being what the
  // caller holds of it: a block's data, a result's array.
  template <class T>
  void keep(const void* address, std::unique_ptr<T> object) {
    m_kept.emplace(address, std::shared_ptr<T>(std::move(object)));
  }
  // Answers false for an address this context does not hold.
  bool release(const void* address) { return m_kept.erase(address) > 0; }

  // Streams are handles of their own kind; an address that is not one of
  // this context's streams throws PkiError(kPkiUnknownStream).
  void* startStream(std::unique_ptr<StreamSigner> stream);
  StreamSigner& stream(void* handle);
  std::unique_ptr<StreamSigner> endStream(void* handle);

  std::mutex& mutex() { return m_mutex; }

 private:
  std::mutex m_mutex;
  std::optional<KeyProfile> m_profile;
  std::map<const void*, std::shared_ptr<void>> m_kept;
  std::map<const void*, std::unique_ptr<StreamSigner>> m_streams;
};

// The context at `address`, locked for one call. Contexts live in one table,
// so a stale or foreign address is refused rather than used.
class LockedContext {
 public:
  // Throws PkiError(kPkiUnknownContext).
  explicit LockedContext(void* address);
  ProviderContext* operator->() const { return m_context.get(); }
  ProviderContext& operator*() const { return *m_context; }

 private:
  std::shared_ptr<ProviderContext> m_context;
  std::unique_lock<std::mutex> m_lock;
};

// OpenContext enters `context` into the table and answers its address.
void* OpenContext(std::unique_ptr<ProviderContext> context);

// CloseContext removes the context; false when it is not in the table.
bool CloseContext(void* address);
