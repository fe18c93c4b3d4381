// Checking the text of a failure.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

// The what() text of what `action` throws; a failure of the test when it
// throws nothing.
inline std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}
