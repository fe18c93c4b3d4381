// The controls tests drive the fake with; see fake_pki_control.h.
#include <mutex>

#include "export_table.h"
#include "fake_state.h"
#include "platform/pki/fake/fake_pki_control.h"

using namespace fake_pki;

namespace {

// Returned by value, so the caller owns the lock until the end of its scope. The controls below
// take it before they read or change the state, and the mutex is not recursive, so they must not
// call one another while holding it.
std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(State().mutex); }

// The scripts of `function`, or null when it is no export or `applies`
// rules it out.
FunctionScripts* ScriptsOf(const char* function, bool ExportTraits::*applies) {
  // Call this with the lock held. `applies` selects a flag of ExportTraits, so the same lookup
  // serves result codes and output blocks.
  const ExportTraits* traits = function ? FindExport(function) : nullptr;
  if (traits == nullptr || !(traits->*applies)) return nullptr;
  // The pointer leads into the shared state, so use it only while the lock is held.
  return &State().functions[traits->name];
}

}  // namespace

void FakePki_Reset(void) {
  auto lock = Lock();
  State().reset();
}

int FakePki_SetResult(const char* function, uint32_t call, uint32_t code) {
  auto lock = Lock();
  FunctionScripts* scripts = ScriptsOf(function, &ExportTraits::returnsResult);
  if (scripts == nullptr) return 0;
  scripts->result.set(call, code);
  return 1;
}

int FakePki_SetOutput(const char* function, uint32_t call, const uint8_t* data, uint32_t length) {
  auto lock = Lock();
  FunctionScripts* scripts = ScriptsOf(function, &ExportTraits::givesBlock);
  if (scripts == nullptr) return 0;
  // A null `data` is stored as an explicit "no block", which differs from having no script, where
  // the default output is used. The length is passed on, so the bytes may contain NULs, and
  // non-null data of length 0 scripts an empty block.
  scripts->output.set(call,
                      data ? OutputScript(std::string(reinterpret_cast<const char*>(data), length)) : std::nullopt);
  return 1;
}

void FakePki_SetFindResult(uint32_t call, const FakePkiCertificate* certificates, uint32_t count) {
  auto lock = Lock();
  // The count is kept beside the items, which lets a test script a null array with a non-zero
  // count.
  State().findResults.set(call, ToArrayScript<CertificateScript>(certificates, count));
}

void FakePki_SetVerifyResult(uint32_t call, const FakePkiSigner* signers, uint32_t count) {
  auto lock = Lock();
  State().verifyResults.set(call, ToArrayScript<SignerScript>(signers, count));
}

void FakePki_SetMessageInfo(uint32_t call, uint32_t flags, const FakePkiMessageSigner* signers, uint32_t count) {
  auto lock = Lock();
  State().messageInfos.set(call, {flags, ToArrayScript<MessageSignerScript>(signers, count)});
}

void FakePki_SetProfiles(const char* const* names, uint32_t count) {
  auto lock = Lock();
  auto& profiles = State().profiles;
  // The new list replaces the old one, so a count of 0 leaves no profiles at all and `names` is
  // not read. A null name becomes an empty one, as a string cannot be built from null.
  profiles.clear();
  for (uint32_t i = 0; i < count; ++i) profiles.emplace_back(names[i] ? names[i] : "");
}

void FakePki_SetErrorText(uint32_t code, const char* text) {
  auto lock = Lock();
  if (text == nullptr) {
    // Only erasing the entry brings the default back; an empty `text` is stored as a scripted
    // text.
    State().errorTexts.erase(code);
  } else {
    State().errorTexts[code] = text;
  }
}

uint32_t FakePki_CallLogSize(void) {
  auto lock = Lock();
  return static_cast<uint32_t>(State().calls.size());
}

const char* FakePki_CallLogLine(uint32_t index) {
  auto lock = Lock();
  const auto& calls = State().calls;
  // The text belongs to the log entry and is used after the lock is gone, so entries must stay in
  // place while later calls are logged. An index past the end gives null.
  return index < calls.size() ? calls[index].line.c_str() : nullptr;
}

int FakePki_CallLogInput(uint32_t index, uint32_t which, const uint8_t** data, uint32_t* length) {
  auto lock = Lock();
  const auto& calls = State().calls;
  // The call index is tested first because `which` is looked up in that entry. On 0 the caller's
  // outputs keep their old values.
  if (index >= calls.size() || which >= calls[index].inputs.size()) return 0;
  // Must be a reference: the address handed out has to point into the log, not into a copy that
  // ends with this function.
  const std::string& input = calls[index].inputs[which];
  *data = reinterpret_cast<const uint8_t*>(input.data());
  *length = static_cast<uint32_t>(input.size());
  return 1;
}

void FakePki_ClearCallLog(void) {
  auto lock = Lock();
  // Unlike a reset, this drops only the logged calls and their inputs; scripts, misuse lines and
  // the ledger stay.
  State().calls.clear();
}

uint32_t FakePki_MisuseLogSize(void) {
  auto lock = Lock();
  return static_cast<uint32_t>(State().misuse.size());
}

const char* FakePki_MisuseLogLine(uint32_t index) {
  auto lock = Lock();
  const auto& misuse = State().misuse;
  return index < misuse.size() ? misuse[index].c_str() : nullptr;
}

uint32_t FakePki_OpenContexts(void) {
  auto lock = Lock();
  return State().ledger.openContexts();
}

uint32_t FakePki_OutstandingAllocations(void) {
  auto lock = Lock();
  // The ledger keeps this count, so a non-zero value after the plug-in has finished points to a
  // result it did not release.
  return State().ledger.outstanding();
}

uint32_t FakePki_OpenStreams(void) {
  auto lock = Lock();
  return State().ledger.openStreams();
}
