// The program's one registered control, in a single-threaded apartment of
// the test thread, with the fake provider as both provider libraries. The
// installer allowed the control on "allowed.example" and its subdomains.
#pragma once

#include <gtest/gtest.h>
#include <oaidl.h>

#include <deque>
#include <string>
#include <vector>

#include "dispatch_client.h"
#include "registered_control.h"
#include "support/fake_provider_environment.h"

constexpr char kAllowedDomain[] = "allowed.example";

const RegisteredControl& TheRegisteredControl();

// Makes a control for each test through COM, as a client does.
class ControlTest : public FakeProviderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Invoke on the control and, for a method, the promise's settlement.
  activex_test::Outcome get(const std::wstring& name);
  const activex_test::Settled& call(const std::wstring& name, std::vector<activex_test::Variant> args);
  const activex_test::Settled& call(IDispatch* target, const std::wstring& name,
                                    std::vector<activex_test::Variant> args);

  activex_test::ComPtr<IDispatch> control;
  std::deque<activex_test::Settled> outcomes;  // the recorders point into it
};
