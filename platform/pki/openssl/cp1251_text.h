// Between the UTF-8 of OpenSSL and the host's file names, and the
// Windows-1251 texts the caller exchanges with us.
#pragma once

#include <string>
#include <string_view>

// Utf8ToCp1251 converts `text`; a character Windows-1251 lacks, or a byte
// that is not UTF-8, becomes '?', so a certificate's name always has a text.
std::string Utf8ToCp1251(std::string_view text);

// Cp1251ToUtf8 converts `text`; the one byte Windows-1251 leaves undefined
// (0x98) throws PkiError(kPkiInvalidArgument).
std::string Cp1251ToUtf8(std::string_view text);
