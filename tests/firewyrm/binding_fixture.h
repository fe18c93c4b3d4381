// One test instance of the test plug-in behind a FireWyrm binding started
// through FireWyrm_Init, ended through FireWyrm_Finit.
#pragma once

#include <gtest/gtest.h>

#include "fake_page.h"
#include "test_plugin.h"

namespace firewyrm_test {

class BindingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    page.finit();
    // Answers left pending reach no binding now; clear them for the next test.
    SettleLaterAnswers();
  }

  Json::Value message(const std::string& text) { return Message(text, {{"ROOT", created.root}}); }

  FakePage page{FireWyrm_Init, FireWyrm_Finit};
  const CreatedInstance created = page.create();
};

}  // namespace firewyrm_test
