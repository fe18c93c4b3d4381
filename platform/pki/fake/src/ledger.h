// The books of what the fake handed out: contexts, stream handles, and the
// answers the plug-in must give back with the matching release function
// and the context that obtained them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena.h"

namespace fake_pki {

// Kept until the next reset, closed or not, so late use can be named.
struct ContextSlot {
  uint32_t id;
  bool open;
};

enum class StreamKind { Detached, Attached };

struct StreamSlot {
  uint32_t id;
  StreamKind kind;
  uint32_t contextId;
  bool open;
};

// Each kind has its own release function.
enum class AnswerKind { Block, FindResult, VerifyResult, MessageInfo };

// An answer is known by the address the record holds (the block, or the
// record's array) and its count, so a record whose array is null is known
// by its count alone.
struct Allocation {
  AnswerKind kind;
  std::string origin;  // "<export>#<n>"
  uint32_t contextId;
  const void* address;
  uint32_t count;
  std::unique_ptr<Arena> storage;
};

class Ledger {
 public:
  ContextSlot* openContext();
  // Null for an address never handed out as a context.
  ContextSlot* findContext(const void* handle) const;
  StreamSlot* openStream(StreamKind kind, uint32_t contextId);
  StreamSlot* findStream(const void* handle) const;

  void handOut(Allocation allocation);
  // The origin of the outstanding block at `address`, or "unknown".
  std::string blockOrigin(const void* address) const;
  // Takes an answer back; on misuse the answer stays out and the problem
  // is returned.
  std::optional<std::string> release(AnswerKind kind, uint32_t contextId, const void* address, uint32_t count);

  uint32_t openContexts() const;
  uint32_t outstanding() const { return static_cast<uint32_t>(m_outstanding.size()); }
  uint32_t openStreams() const;

 private:
  std::vector<std::unique_ptr<ContextSlot>> m_contexts;
  std::vector<std::unique_ptr<StreamSlot>> m_streams;
  std::vector<Allocation> m_outstanding;
};

}  // namespace fake_pki
