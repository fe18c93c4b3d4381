#include "fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "provider/crypto_system_library.h"
#include "support/crypto_providers.h"
#include "support/temporary_machine.h"

namespace fuzz {

namespace {

struct FakeMachine {
  FakeMachine() { test_support::SetCryptoProviders({test_support::kValidataCsp}); }
  ~FakeMachine() {
    // The fakes' files can only go once the plug-in has let go of them.
    g_gostLibrary.unload();
    g_rsaLibrary.unload();
  }

  TemporaryMachine machine;
  test_support::FakeProvider gost{test_support::ProviderFile::Gost};
  test_support::FakeProvider rsa{test_support::ProviderFile::Rsa};
};

FakeMachine& Machine() {
  static FakeMachine machine;
  return machine;
}

}  // namespace

void UseFakeMachine() { Machine(); }

test_support::FakeProvider& Gost() { return Machine().gost; }
test_support::FakeProvider& Rsa() { return Machine().rsa; }

void RequireNothingLeftAndReset() {
  for (test_support::FakeProvider* fake : {&Gost(), &Rsa()}) {
    if (fake->openContexts() != 0 || fake->outstandingAllocations() != 0 || !fake->misuse().empty()) {
      std::fprintf(stderr, "The plug-in left this with the provider: %s\n", fake->problems().c_str());
      std::abort();
    }
    fake->reset();
  }
}

void ForgetCalls() {
  Gost().clearCallLog();
  Rsa().clearCallLog();
}

}  // namespace fuzz
