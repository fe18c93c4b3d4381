/*
 * Chooses between two message texts by the C runtime's locale name, reread on each call.
 */
#include "message_language.h"

#include <clocale>
#include <cstring>
#include <initializer_list>

bool IsRussianLocale() {
  std::setlocale(LC_ALL, "");
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  if (name == nullptr) return false;
  // Case counts: "ru_RU.UTF-8" matches by "ru", "Russian_Russia.1251" only by "1251".
  for (const char* marker : {"ru", "RU", "1251"}) {
    if (std::strstr(name, marker) != nullptr) return true;
  }
  return false;
}

const wchar_t* LocalizedText(const wchar_t* russian, const wchar_t* english) {
  return IsRussianLocale() ? russian : english;
}
