// The encoding of wide text on this platform, by iconv's name for it:
// wchar_t holds UTF-16 units on Windows and UTF-32 units elsewhere.
#pragma once

constexpr const char* kWideCharset = sizeof(wchar_t) == 2 ? "UTF-16LE" : "UTF-32LE";
