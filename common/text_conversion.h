// Conversions between wide text (UTF-16 on Windows), the Windows-1251 text
// of the provider library, and UTF-8.
#pragma once

#include <string>

// WideToCp1251 converts every unit of `text` to one Windows-1251 byte.
// A character Windows-1251 lacks, or malformed wide text, throws
// ArdelExceptionEncode ("iconv"); a converter that cannot be opened,
// ArdelExceptionEncode ("iconv_open").
std::string WideToCp1251(const std::wstring& text);

// Cp1251ToWide converts the Windows-1251 bytes before the first NUL, one wide
// unit per byte. The undefined byte 0x98 throws ArdelExceptionEncode ("iconv").
std::wstring Cp1251ToWide(const char* text);

// WideToUtf8 converts every unit of `text`, embedded NULs included. A lone
// surrogate or a value above U+10FFFF throws std::range_error "bad conversion".
std::string WideToUtf8(const std::wstring& text);

// Utf8ToWide converts the UTF-8 bytes before the first NUL. Malformed UTF-8
// (overlong forms and encoded surrogates included) throws std::range_error
// "bad conversion".
std::wstring Utf8ToWide(const char* text);

// Utf8Text: the bytes of `text` before its first NUL, unconverted, where
// Utf8ToWide would convert them; malformed UTF-8 throws as it throws.
std::string Utf8Text(std::string text);
