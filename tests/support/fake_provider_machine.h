// A temporary stand-in machine with the fake provider installed as both
// provider libraries, for a whole program: test programs and fuzz targets.
#pragma once

#include "support/fake_provider.h"
#include "support/temporary_machine.h"

namespace test_support {

class FakeProviderMachine {
 public:
  FakeProviderMachine() = default;
  // The fakes' files can only go once the plug-in has let go of them.
  ~FakeProviderMachine();
  FakeProviderMachine(const FakeProviderMachine&) = delete;
  FakeProviderMachine& operator=(const FakeProviderMachine&) = delete;

  FakeProvider& gost() { return m_gost; }
  FakeProvider& rsa() { return m_rsa; }

 private:
  TemporaryMachine m_machine;
  FakeProvider m_gost{ProviderFile::Gost};
  FakeProvider m_rsa{ProviderFile::Rsa};
};

}  // namespace test_support
