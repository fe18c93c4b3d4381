// One call of a provider export: holds the fake's lock while it runs,
// writes its line to the call log, and answers from the scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_state.h"
#include "provider/provider_records.h"

namespace fake_pki {

class ExportCall {
 public:
  // For exports that take an open context; anything else is misuse.
  ExportCall(const char* function, const void* context);
  // For exports that take none.
  explicit ExportCall(const char* function);
  ~ExportCall();
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;

  FakeState& state() { return m_state; }
  uint32_t number() const { return m_number; }
  bool contextUsable() const { return m_context != nullptr; }
  uint32_t contextId() const { return m_context ? m_context->id : 0; }

  void note(const std::string& field) { m_details += " " + field; }
  // For a context this call opened.
  void noteContext(const ContextSlot& context);
  void input(const mem_blk* block);
  void misuse(const std::string& problem);

  // The scripted result of this call, else `natural`.
  uint32_t result(uint32_t natural = 0) const;

  // False (a misuse) for a null record; a record not zero-filled is misuse too.
  template <typename Record>
  bool takesOutput(const Record* record) {
    if (record == nullptr) {
      misuse("null output");
      return false;
    }
    if (!IsZeroFilled(*record)) misuse("output not zero-filled");
    return true;
  }

  // Fills `out` with the scripted bytes, or else the default ones
  // ("<export>#<n>" unless `makeDefault` is given), unless the script
  // leaves it untouched.
  void handOutBlock(mem_blk* out, const std::function<std::string()>& makeDefault = {});
  // The whole answer of an export whose one output is a block: misuse, or
  // the scripted result with the block on success.
  uint32_t answerWithBlock(mem_blk* out, const std::function<std::string()>& makeDefault = {});
  void releaseBlock(const void* data);
  // Hands out the result `record` now holds, stored in `storage`.
  template <typename Record>
  void handOut(const Record& record, std::unique_ptr<Arena> storage) {
    handOut(KeyOf(record), std::move(storage));
  }
  // Takes back the result `record` holds.
  template <typename Record>
  void release(const Record* record) {
    if (record == nullptr) {
      misuse("null record");
    } else if (contextUsable()) {
      release(KeyOf(*record));
    }
  }

  // The open stream of this context and kind that `handle` names; null
  // (a misuse) for anything else. The log line gets "stream=<n>".
  StreamSlot* stream(void* const* handle, StreamKind kind);

 private:
  struct AnswerKey {
    AnswerKind kind;
    const void* address;
    uint32_t count;
  };
  static AnswerKey KeyOf(const find_result& result) { return {AnswerKind::FindResult, result.certificates, 0}; }
  static AnswerKey KeyOf(const verify_result& result) {
    return {AnswerKind::VerifyResult, result.signers, result.count};
  }
  static AnswerKey KeyOf(const cms_msginf& info) { return {AnswerKind::MessageInfo, info.signers, info.count}; }
  void handOut(const AnswerKey& key, std::unique_ptr<Arena> storage);
  void release(const AnswerKey& key);

  static bool IsZeroFilled(const mem_blk& block) { return block.length == 0 && block.data == nullptr; }
  static bool IsZeroFilled(const find_result& result) { return result.unread == 0 && result.certificates == nullptr; }
  static bool IsZeroFilled(const verify_result& result) { return result.count == 0 && result.signers == nullptr; }
  static bool IsZeroFilled(const cms_msginf& info) {
    return info.flags == 0 && info.count == 0 && info.signers == nullptr;
  }

  FakeState& m_state;
  std::unique_lock<std::mutex> m_lock;
  std::string m_function;
  uint32_t m_number;
  const ContextSlot* m_context = nullptr;
  std::string m_contextText;
  std::string m_details;
  std::vector<std::string> m_inputs;
};

}  // namespace fake_pki
