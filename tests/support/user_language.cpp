/*
 * Switches the process locale; setlocale runs first, so a failed switch leaves the environment
 * unchanged.
 */
#include "support/user_language.h"

#include <clocale>
#include <cstdlib>

#include "common/message_language.h"

namespace test_support {

bool UseUserLocale(const std::string& name) {
#ifdef _WIN32
  (void)name;
  return false;
#else
  if (std::setlocale(LC_ALL, name.c_str()) == nullptr) return false;
  setenv("LC_ALL", name.c_str(), 1);
  return true;
#endif
}

bool UseLanguage(Language language) {
  const bool russian = language == Language::Russian;
  UseUserLocale(russian ? "ru_RU.UTF-8" : "en_US.UTF-8");
  // Judged by the resulting locale, so a fixed one that already matches counts as success.
  return IsRussianLocale() == russian;
}

}  // namespace test_support
