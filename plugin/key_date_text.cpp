/*
 * Turns a count of seconds since 1970 into fixed-width UTC text through the C library's calendar
 * fields.
 */
#include "plugin/key_date_text.h"

#include <cstdio>
#include <ctime>

std::wstring KeyDateText(uint32_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(static_cast<uint64_t>(secondsSince1970));
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &time);
#else
  gmtime_r(&time, &utc);
#endif
  char text[64];  // room for any int the fields could hold
  // tm_year counts from 1900 and tm_mon from 0, so zero seconds (70, 0) prints 1970-01.
  std::snprintf(text, sizeof text, "%4.04d-%2.02d-%2.02dT%2.02d:%2.02d:%2.02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}
