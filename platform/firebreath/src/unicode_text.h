// Strict conversions between UTF-8 and wide text (UTF-16 where wchar_t has
// 16 bits, UTF-32 elsewhere). The framework keeps its own, below the
// plug-in's text utilities.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace FB::detail {

// Nothing for malformed text: overlong forms, surrogates, values above U+10FFFF.
std::optional<std::wstring> Utf8ToWide(const std::string& text);
// Whether Utf8ToWide would convert `text`, without converting it.
bool IsUtf8(std::string_view text);
// Nothing for a lone surrogate or a value above U+10FFFF.
std::optional<std::string> WideToUtf8(const std::wstring& text);
// The UTF-8 form of the code point `c` (at most U+10FFFF, no surrogate).
void AppendUtf8(char32_t c, std::string& out);

// Where the run of bytes from `at` that a JSON string holds as themselves
// ends: at a quote, a backslash, a control character or the end of `text`.
// Eight bytes at a time, since the texts that come here are mostly such runs.
size_t JsonPlainRunEnd(std::string_view text, size_t at);

}  // namespace FB::detail
