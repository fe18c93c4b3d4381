/*
 * Keeps the single state, built on first use, and provides its reset and its source of differing
 * bytes. Neither method locks.
 */
#include "fake_state.h"

#include "platform/pki/fake/fake_pki_control.h"

namespace fake_pki {

void FakeState::reset() {
  functions.clear();
  findResults = {};
  verifyResults = {};
  messageInfos = {};
  profiles = {kFakePkiDefaultProfile};
  errorTexts.clear();
  callCounts.clear();
  // This frees the slots and answers, so addresses handed out earlier dangle.
  ledger = {};
  calls.clear();
  misuse.clear();
}

std::string FakeState::randomBytes(uint32_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    // splitmix64: a counter is enough for bytes that merely must differ.
    uint64_t value = (++randomCounter) * 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    value ^= value >> 31;
    // Low byte first; a count of 10 takes 8 bytes from one round and 2 from the next.
    for (int i = 0; i < 8 && bytes.size() < count; ++i) bytes += static_cast<char>(value >> (8 * i));
  }
  return bytes;
}

FakeState& State() {
  static FakeState state;
  return state;
}

}  // namespace fake_pki
