// Choosing the user's locale from a test.
#pragma once

#include <ostream>
#include <string>

namespace test_support {

enum class Language { Russian, English };

// UseUserLocale makes `name` the user's default locale for this process, as
// IsRussianLocale() reads it. False when the locale is not installed, or when
// the platform fixes the user's locale for the life of the process (Windows),
// in which case the test program is run once per locale instead.
bool UseUserLocale(const std::string& name);

// UseLanguage makes the plug-in's messages come in `language`; false when
// that cannot be arranged in this process.
bool UseLanguage(Language language);

// The text a message has in `language`.
inline const char* InLanguage(Language language, const char* russian, const char* english) {
  return language == Language::Russian ? russian : english;
}

inline const char* LanguageName(Language language) {
  return language == Language::Russian ? "Russian" : "English";
}

inline void PrintTo(Language language, std::ostream* out) { *out << LanguageName(language); }

}  // namespace test_support
