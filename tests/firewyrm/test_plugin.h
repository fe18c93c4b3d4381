// A small plug-in for the FireWyrm tests, built into the test programs and
// into a plug-in library of its own. Its root script object has a member for
// each kind of message: values, failures, answers that come later, calls
// into page objects and script objects handed to the page.
#pragma once

#include <atomic>

namespace firewyrm_test {

inline constexpr const char* kTestMimeType = "application/x-firewyrm-test";
// The plug-in's name, and its description, which ends with the MIME type asked about.
inline constexpr const char* kTestPluginName = "FireWyrmTestPlugin";
inline constexpr const char* kTestPluginDescription = "Test plug-in for ";
inline constexpr const char* kFailureText = "Сбой проверки: ключ №1 не найден";

// What the tests see of the plug-in beyond its messages.
struct TestPluginRecord {
  static std::atomic<int> shutdowns;
  static std::atomic<int> countersAlive;
  // The factory's globalPluginInitialize and globalPluginDeinitialize calls.
  static std::atomic<int> libraryStarts;
  static std::atomic<int> libraryEnds;
};

// Resolves the answers of every later(value) call so far with their values,
// on the calling thread; answers how many.
int SettleLaterAnswers();

}  // namespace firewyrm_test
