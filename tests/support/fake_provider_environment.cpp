/*
 * Shares one machine with both fakes across the program's tests. GoogleTest builds it before the
 * first test and drops it after the last, so Gost() and Rsa() may be called only between those
 * points. Each fixture test starts from reset scripts and ends by expecting empty problem reports.
 */
#include "support/fake_provider_environment.h"

#include <algorithm>
#include <memory>

#include "support/crypto_providers.h"
#include "support/fake_provider_machine.h"

namespace {

class ProviderEnvironment : public testing::Environment {
 public:
  void SetUp() override { machine = std::make_unique<test_support::FakeProviderMachine>(); }
  void TearDown() override { machine.reset(); }

  std::unique_ptr<test_support::FakeProviderMachine> machine;
};

// Registered during static initialization; GoogleTest owns and deletes the object, so this pointer
// only borrows it.
ProviderEnvironment* const g_environment =
    static_cast<ProviderEnvironment*>(testing::AddGlobalTestEnvironment(new ProviderEnvironment));

}  // namespace

test_support::FakeProvider& Gost() { return g_environment->machine->gost(); }
test_support::FakeProvider& Rsa() { return g_environment->machine->rsa(); }

void FakeProviderTest::SetUp() {
  Gost().reset();
  Rsa().reset();
  test_support::SetCryptoProviders({test_support::kValidataCsp});
}

void FakeProviderTest::TearDown() {
  EXPECT_EQ(Gost().problems(), "");
  EXPECT_EQ(Rsa().problems(), "");
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::vector<std::string> CallsOf(const test_support::FakeProvider& fake, const std::string& function) {
  std::vector<std::string> calls;
  for (const std::string& line : fake.callLog()) {
    // The space keeps a longer name with the same beginning from matching.
    if (line.rfind(function + " ", 0) == 0 || line == function) calls.push_back(line);
  }
  return calls;
}
