/*
 * Carries out what the exports have in common: locking the state, numbering the call, checking
 * context and stream, choosing scripted or default answers and booking them in the ledger.
 * Problems go to the misuse list while the call carries on, so an export must test contextUsable()
 * and the returned values itself. The log line is gathered piece by piece and written when the
 * object is destroyed.
 */
#include "export_call.h"

#include "defaults.h"

namespace fake_pki {

// Members are initialised in the order the class declares them, so the lock is held before the
// count is raised. Numbers start at 1, which leaves 0 free as the script key for every call.
ExportCall::ExportCall(const char* function)
    : m_state(State()), m_lock(m_state.mutex), m_function(function), m_number(++m_state.callCounts[m_function]) {}

ExportCall::ExportCall(const char* function, const void* context) : ExportCall(function) {
  const ContextSlot* slot = m_state.ledger.findContext(context);
  if (context == nullptr) {
    m_contextText = " ctx=null";
    misuse("null context");
  } else if (slot == nullptr) {
    m_contextText = " ctx=unknown";
    misuse("unknown context");
  } else {
    m_contextText = " ctx=" + std::to_string(slot->id);
    // A closed context still gets its id into the log line, but m_context stays null and
    // contextUsable() is false.
    if (slot->open) {
      m_context = slot;
    } else {
      misuse("ctx=" + std::to_string(slot->id) + " used after VCERT_Uninitialize");
    }
  }
}

// The destructor body runs before m_lock is destroyed, so the line is added under the lock. A line
// reads like "VCERT_GenRandom ctx=1 count=16".
ExportCall::~ExportCall() { m_state.calls.push_back({m_function + m_contextText + m_details, std::move(m_inputs)}); }

void ExportCall::noteContext(const ContextSlot& context) {
  m_context = &context;
  m_contextText = " ctx=" + std::to_string(context.id);
}

void ExportCall::input(const mem_blk* block) {
  if (block == nullptr || block->data == nullptr) {
    // A missing block still adds an empty entry, so each input() call yields one.
    m_inputs.emplace_back();
  } else {
    m_inputs.emplace_back(reinterpret_cast<const char*>(block->data), block->length);
  }
}

void ExportCall::misuse(const std::string& problem) { m_state.misuse.push_back(m_function + ": " + problem); }

uint32_t ExportCall::result(uint32_t natural) const {
  auto scripts = m_state.functions.find(m_function);
  if (scripts == m_state.functions.end()) return natural;
  const uint32_t* scripted = scripts->second.result.forCall(m_number);
  return scripted ? *scripted : natural;
}

void ExportCall::handOutBlock(mem_blk* out, const std::function<std::string()>& makeDefault) {
  const OutputScript* scripted = nullptr;
  if (auto scripts = m_state.functions.find(m_function); scripts != m_state.functions.end()) {
    scripted = scripts->second.output.forCall(m_number);
  }
  // A null `scripted` means no script applies, while a script holding nullopt leaves `out` alone
  // and books nothing to release.
  if (scripted != nullptr && !scripted->has_value()) return;
  const std::string bytes = scripted ? **scripted : makeDefault ? makeDefault() : DefaultOutput(m_function, m_number);
  auto storage = std::make_unique<Arena>();
  out->data = storage->bytes(bytes);
  out->length = static_cast<uint32_t>(bytes.size());
  // The ledger takes over the arena, which keeps out->data valid after this call returns.
  handOut(AnswerKey{AnswerKind::Block, out->data, 0}, std::move(storage));
}

uint32_t ExportCall::answerWithBlock(mem_blk* out, const std::function<std::string()>& makeDefault) {
  if (!contextUsable() || !takesOutput(out)) return kFakePkiMisuse;
  const uint32_t code = result();
  if (code == 0) handOutBlock(out, makeDefault);
  return code;
}

void ExportCall::releaseBlock(const void* data) { release(AnswerKey{AnswerKind::Block, data, 0}); }

void ExportCall::handOut(const AnswerKey& key, std::unique_ptr<Arena> storage) {
  const std::string origin = m_function + "#" + std::to_string(m_number);
  m_state.ledger.handOut({key.kind, origin, contextId(), key.address, key.count, std::move(storage)});
}

void ExportCall::release(const AnswerKey& key) {
  // A failed release leaves the answer outstanding and only records the problem.
  if (auto problem = m_state.ledger.release(key.kind, contextId(), key.address, key.count)) misuse(*problem);
}

StreamSlot* ExportCall::stream(void* const* handle, StreamKind kind) {
  // An address that holds a null handle is noted as "unknown"; only a null address is noted as
  // "null".
  StreamSlot* slot = handle ? m_state.ledger.findStream(*handle) : nullptr;
  note("stream=" + (slot ? std::to_string(slot->id) : handle ? "unknown" : "null"));
  if (slot == nullptr) {
    misuse(handle ? "unknown stream handle" : "null stream handle");
  } else if (!slot->open) {
    misuse("stream=" + std::to_string(slot->id) + " used after it ended");
  } else if (slot->kind != kind) {
    // The first failing test decides the message, and an ended stream is reported as such before
    // its kind or context is compared.
    misuse("stream=" + std::to_string(slot->id) + " is of the other kind (detached or attached)");
  } else if (slot->contextId != contextId()) {
    // Without a usable context contextId() is 0, which no stream carries, so such a call records a
    // second misuse here.
    misuse("stream=" + std::to_string(slot->id) + " of ctx=" + std::to_string(slot->contextId) +
           " used with ctx=" + std::to_string(contextId()));
  } else {
    return slot;
  }
  return nullptr;
}

}  // namespace fake_pki
