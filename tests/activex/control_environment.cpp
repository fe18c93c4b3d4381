/*
 * Keeps one registered control for the whole test program and gives each ControlTest a new
 * instance of it, made through COM. GoogleTest runs the environment's SetUp before the first test
 * and its TearDown after the last. In between, `call` invokes a method, waits for its promise and
 * leaves the settlement in `outcomes`.
 */
#include "control_environment.h"

#include <memory>

namespace {

class ControlEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    registered = std::make_unique<RegisteredControl>(kAllowedDomain);
  }
  void TearDown() override {
    // The registered control is destroyed while this thread's COM apartment still exists.
    registered.reset();
    CoUninitialize();
  }

  std::unique_ptr<RegisteredControl> registered;
};

// GoogleTest owns and deletes the environment. This pointer only lets TheRegisteredControl reach
// it, which is valid from SetUp until TearDown.
ControlEnvironment* const g_environment =
    static_cast<ControlEnvironment*>(testing::AddGlobalTestEnvironment(new ControlEnvironment));

}  // namespace

const RegisteredControl& TheRegisteredControl() { return *g_environment->registered; }

void ControlTest::SetUp() {
  FakeProviderTest::SetUp();
  const HRESULT made = CoCreateInstance(ControlClass(), nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(control.GetAddressOf()));
  ASSERT_EQ(made, S_OK) << "CoCreateInstance of the control";
}

void ControlTest::TearDown() {
  // Settlements can hold objects of the control, so they go first, then the control, and the fake
  // provider last.
  outcomes.clear();
  control.Reset();
  FakeProviderTest::TearDown();
}

activex_test::Outcome ControlTest::get(const std::wstring& name) {
  return activex_test::Invoke(control.Get(), name, DISPATCH_PROPERTYGET);
}

const activex_test::Settled& ControlTest::call(const std::wstring& name, std::vector<activex_test::Variant> args) {
  return call(control.Get(), name, std::move(args));
}

const activex_test::Settled& ControlTest::call(IDispatch* target, const std::wstring& name,
                                               std::vector<activex_test::Variant> args) {
  // Stored before the call because the recorders write into it by reference.
  activex_test::Settled& settled = outcomes.emplace_back();
  const activex_test::Outcome answer = activex_test::Invoke(target, name, DISPATCH_METHOD, std::move(args));
  EXPECT_EQ(answer.result, S_OK) << "calling " << activex::Utf8Text(name);
  if (FAILED(answer.result) || V_VT(&answer.value.value()) != VT_DISPATCH) {
    ADD_FAILURE() << activex::Utf8Text(name) << " answered no promise";
    return settled;
  }
  activex_test::AwaitInto(V_DISPATCH(&answer.value.value()), settled);
  EXPECT_TRUE(settled.settled()) << activex::Utf8Text(name) << " never settled";
  return settled;
}
