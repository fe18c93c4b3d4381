// The one state of a loaded fake: scripts, books and logs. Every export and
// control holds its lock throughout, as the plug-in calls from several
// threads.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ledger.h"
#include "scripts.h"

namespace fake_pki {

struct FunctionScripts {
  Scripted<uint32_t> result;
  Scripted<OutputScript> output;
};

struct LoggedCall {
  std::string line;
  std::vector<std::string> inputs;
};

struct FakeState {
  std::mutex mutex;

  std::map<std::string, FunctionScripts, std::less<>> functions;
  Scripted<ArrayScript<CertificateScript>> findResults;
  Scripted<ArrayScript<SignerScript>> verifyResults;
  Scripted<MessageInfoScript> messageInfos;
  std::vector<std::string> profiles;
  std::map<uint32_t, std::string> errorTexts;

  std::map<std::string, uint32_t, std::less<>> callCounts;
  Ledger ledger;
  // Deques, so the texts handed to tests stay where they are as calls come in.
  std::deque<LoggedCall> calls;
  std::deque<std::string> misuse;

  // Not reset: random bytes differ across tests too. Seeded with the
  // state's address, so the two provider files (each its own copy of the
  // fake) never hand out the same bytes either.
  uint64_t randomCounter;

  FakeState() : randomCounter(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this))) { reset(); }
  // Back to the defaults; the caller holds the lock.
  void reset();
  std::string randomBytes(uint32_t count);
};

FakeState& State();

}  // namespace fake_pki
