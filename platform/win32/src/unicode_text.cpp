// Over iconv, which the C library carries and which rejects malformed input
// in every direction.
#include "unicode_text.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace win32_standin {

namespace {

struct IconvCloser {
  void operator()(std::remove_pointer_t<iconv_t>* converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

[[noreturn]] void ThrowBadConversion() { throw std::range_error("bad conversion"); }

// "WCHAR_T" is iconv's name for the host's wchar_t encoding.
std::string Recode(const char* from, const char* to, const void* input, size_t size) {
  const iconv_t opened = iconv_open(to, from);
  // iconv_open signals failure with -1, not null, so this test must come before the handle gets
  // its owner, which would otherwise pass -1 to iconv_close.
  if (opened == reinterpret_cast<iconv_t>(-1)) ThrowBadConversion();
  const Converter converter(opened);
  // Four output bytes per input byte cover every pair of these encodings.
  std::string output(size * 4, '\0');
  char* in = const_cast<char*>(static_cast<const char*>(input));
  char* out = output.data();
  size_t inLeft = size;
  size_t outLeft = output.size();
  // One call converts everything because the output has room for the worst case. Input that ends
  // inside a character also gives -1, so a cut sequence throws. With a four-byte wchar_t, a
  // two-byte UTF-8 letter gets 8 output bytes, fills 4, and the resize drops the other 4.
  if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) ThrowBadConversion();
  output.resize(output.size() - outLeft);
  return output;
}

// Copies the bytes into a real wstring instead of casting the pointer, which keeps the access
// aligned.
std::wstring ToWide(const std::string& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  bytes.copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(wchar_t));
  return text;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) {
  return ToWide(Recode("UTF-8", "WCHAR_T", text.data(), text.size()));
}

std::string WideToUtf8(std::wstring_view text) {
  return Recode("WCHAR_T", "UTF-8", text.data(), text.size() * sizeof(wchar_t));
}

std::vector<uint8_t> WideToUtf16Le(std::wstring_view text) {
  const std::string bytes = Recode("WCHAR_T", "UTF-16LE", text.data(), text.size() * sizeof(wchar_t));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::wstring Utf16LeToWide(const uint8_t* bytes, size_t size) {
  if (size % 2 != 0) ThrowBadConversion();
  return ToWide(Recode("UTF-16LE", "WCHAR_T", bytes, size));
}

// Where wchar_t has four bytes, U+1F600 is one host unit but encodes to 4 bytes, so this answers
// 2. Malformed text throws.
size_t Utf16Length(std::wstring_view text) { return WideToUtf16Le(text).size() / 2; }

}  // namespace win32_standin
