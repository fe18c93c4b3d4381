/*
 * Keeps one fake machine in a function-local static, so whoever asks first builds it and later
 * callers share it. State therefore carries over from input to input, and a target has to reset
 * the fakes or clear their logs itself.
 */
#include "fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/crypto_providers.h"
#include "support/fake_provider_machine.h"

namespace fuzz {

namespace {

// The GOST crypto system needs its CSP registered in the machine.
struct FuzzMachine : test_support::FakeProviderMachine {
  FuzzMachine() { test_support::SetCryptoProviders({test_support::kValidataCsp}); }
};

FuzzMachine& Machine() {
  static FuzzMachine machine;
  return machine;
}

}  // namespace

void UseFakeMachine() { Machine(); }

test_support::FakeProvider& Gost() { return Machine().gost(); }
test_support::FakeProvider& Rsa() { return Machine().rsa(); }

void RequireNothingLeftAndReset() {
  for (test_support::FakeProvider* fake : {&Gost(), &Rsa()}) {
    if (fake->openContexts() != 0 || fake->outstandingAllocations() != 0 || !fake->misuse().empty()) {
      std::fprintf(stderr, "The plug-in left this with the provider: %s\n", fake->problems().c_str());
      std::abort();
    }
    // Comes after the checks, which read the very state that this wipes.
    fake->reset();
  }
}

void ForgetCalls() {
  Gost().clearCallLog();
  Rsa().clearCallLog();
}

}  // namespace fuzz
