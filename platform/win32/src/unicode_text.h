// Conversions between the host's wide text, UTF-8 and UTF-16LE, the form in
// which Windows stores and counts text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32_standin {

// Each throws std::range_error "bad conversion" for malformed input (a cut
// or overlong UTF-8 sequence, a lone surrogate).
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::vector<uint8_t> WideToUtf16Le(std::wstring_view text);
std::wstring Utf16LeToWide(const uint8_t* bytes, size_t size);

// The UTF-16 units of `text`: what Windows counts where the host counts
// wchar_t units of another width.
size_t Utf16Length(std::wstring_view text);

}  // namespace win32_standin
