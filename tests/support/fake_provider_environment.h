// One machine for a whole test program, with the fake provider installed as
// both provider libraries and a Validata CSP registered. The plug-in keeps
// its provider libraries loaded for the life of the process, so the fakes
// are scripted afresh for every test instead of installed again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_provider.h"

test_support::FakeProvider& Gost();
test_support::FakeProvider& Rsa();

// Resets both fakes and the registered CSPs before each test, and checks
// after it that the plug-in handed everything back.
class FakeProviderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Whether any line of `lines` holds `part`.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part);

// The log lines of calls to `function`.
std::vector<std::string> CallsOf(const test_support::FakeProvider& fake, const std::string& function);
