/*
 * Records contexts, streams and unreleased answers. Slots are added and later marked closed by the
 * exports, and a slot's own address is the handle the caller holds. An answer's entry owns its
 * storage, so a matching release removes the entry and frees the memory together.
 */
#include "ledger.h"

#include <algorithm>

namespace fake_pki {

namespace {

template <typename Slot>
Slot* FindSlot(const std::vector<std::unique_ptr<Slot>>& slots, const void* handle) {
  for (const auto& slot : slots) {
    // Only addresses are compared and `handle` is not read through, so a stale or made-up one can
    // be looked up.
    if (slot.get() == handle) return slot.get();
  }
  return nullptr;
}

template <typename Slot>
uint32_t CountOpen(const std::vector<std::unique_ptr<Slot>>& slots) {
  return static_cast<uint32_t>(std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot->open; }));
}

}  // namespace

ContextSlot* Ledger::openContext() {
  // The id is the count so far plus one, so the first context is 1 and 0 can stand for no context.
  // Each slot is allocated on its own, so its address survives growth of the vector.
  m_contexts.push_back(std::make_unique<ContextSlot>(ContextSlot{static_cast<uint32_t>(m_contexts.size() + 1), true}));
  return m_contexts.back().get();
}

ContextSlot* Ledger::findContext(const void* handle) const { return FindSlot(m_contexts, handle); }

StreamSlot* Ledger::openStream(StreamKind kind, uint32_t contextId) {
  m_streams.push_back(
      std::make_unique<StreamSlot>(StreamSlot{static_cast<uint32_t>(m_streams.size() + 1), kind, contextId, true}));
  return m_streams.back().get();
}

StreamSlot* Ledger::findStream(const void* handle) const { return FindSlot(m_streams, handle); }

void Ledger::handOut(Allocation allocation) { m_outstanding.push_back(std::move(allocation)); }

std::string Ledger::blockOrigin(const void* address) const {
  for (const Allocation& allocation : m_outstanding) {
    if (allocation.kind == AnswerKind::Block && allocation.address == address) return allocation.origin;
  }
  return "unknown";
}

std::optional<std::string> Ledger::release(AnswerKind kind, uint32_t contextId, const void* address, uint32_t count) {
  auto sameAnswer = [&](const Allocation& a) {
    // The count tells apart answers whose arrays are null, such as two verify results with counts
    // 2 and 3.
    return a.kind == kind && a.address == address && (kind == AnswerKind::Block || a.count == count);
  };
  // The caller's own context is tried first, because two contexts may hold null-array answers that
  // are otherwise alike.
  auto exact = std::find_if(m_outstanding.begin(), m_outstanding.end(),
                            [&](const Allocation& a) { return sameAnswer(a) && a.contextId == contextId; });
  if (exact != m_outstanding.end()) {
    m_outstanding.erase(exact);
    return std::nullopt;
  }
  auto other = std::find_if(m_outstanding.begin(), m_outstanding.end(), sameAnswer);
  if (other != m_outstanding.end()) {
    return "the answer of " + other->origin + " to ctx=" + std::to_string(other->contextId) +
           " released with ctx=" + std::to_string(contextId);
  }
  // Null is left out because it would match any answer with a null array, whatever its kind.
  auto wrongKind = std::find_if(m_outstanding.begin(), m_outstanding.end(),
                                [&](const Allocation& a) { return address != nullptr && a.address == address; });
  if (wrongKind != m_outstanding.end()) {
    return "the answer of " + wrongKind->origin + " released with the wrong function";
  }
  return std::string("releases nothing outstanding (released twice, or never handed out)");
}

uint32_t Ledger::openContexts() const { return CountOpen(m_contexts); }

uint32_t Ledger::openStreams() const { return CountOpen(m_streams); }

}  // namespace fake_pki
