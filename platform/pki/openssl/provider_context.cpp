/*
 * Keeps a process-wide table of contexts keyed by their own address, and within each context a map
 * of its open streams. OpenContext enters a context, a LockedContext finds it again by address and
 * holds its mutex for as long as the LockedContext lives, and CloseContext takes the entry out.
 * The stream methods take no lock themselves, so their caller must hold a LockedContext.
 */
#include "platform/pki/openssl/provider_context.h"

#include "platform/pki/openssl/cms_stream_signer.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

// Shared pointers, so a context closed during another thread's call lives
// until that call ends.
struct ContextTable {
  std::mutex mutex;
  std::map<const void*, std::shared_ptr<ProviderContext>> contexts;
};

ContextTable& Table() {
  static ContextTable table;
  return table;
}

}  // namespace

ProviderContext::ProviderContext(std::optional<KeyProfile> profile) : m_profile(std::move(profile)) {}

// Defined here, where StreamSigner is a complete type; the header only declares it, and the stream
// map's unique_ptr needs the full type to delete one.
ProviderContext::~ProviderContext() = default;

KeyProfile& ProviderContext::profile() {
  if (!m_profile) throw PkiError(kPkiNoProfile);
  return *m_profile;
}

void* ProviderContext::startStream(std::unique_ptr<StreamSigner> stream) {
  // Read before the move on the next line empties `stream`.
  void* handle = stream.get();
  m_streams.emplace(handle, std::move(stream));
  return handle;
}

StreamSigner& ProviderContext::stream(void* handle) {
  const auto found = m_streams.find(handle);
  if (found == m_streams.end()) throw PkiError(kPkiUnknownStream);
  return *found->second;
}

std::unique_ptr<StreamSigner> ProviderContext::endStream(void* handle) {
  const auto found = m_streams.find(handle);
  if (found == m_streams.end()) throw PkiError(kPkiUnknownStream);
  // Ownership goes to the caller before the entry is erased, so the stream outlives its handle,
  // which is unknown from then on.
  std::unique_ptr<StreamSigner> stream = std::move(found->second);
  m_streams.erase(found);
  return stream;
}

LockedContext::LockedContext(void* address) {
  {
    ContextTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.contexts.find(address);
    if (found == table.contexts.end()) throw PkiError(kPkiUnknownContext);
    m_context = found->second;
  }
  // Taken once the table is unlocked, so waiting for a busy context does not hold up calls on
  // others. A context closed during the wait is still used, kept alive by m_context. That member
  // is declared before m_lock, so the mutex is unlocked before the context can be freed.
  m_lock = std::unique_lock<std::mutex>(m_context->mutex());
}

void* OpenContext(std::unique_ptr<ProviderContext> context) {
  ContextTable& table = Table();
  void* address = context.get();
  std::lock_guard<std::mutex> guard(table.mutex);
  table.contexts.emplace(address, std::move(context));
  return address;
}

bool CloseContext(void* address) {
  std::shared_ptr<ProviderContext> closing;
  {
    ContextTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.contexts.find(address);
    if (found == table.contexts.end()) return false;
    closing = std::move(found->second);
    table.contexts.erase(found);
  }
  // Freed outside the table's lock, and after any call still using it.
  return true;
}
