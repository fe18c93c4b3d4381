#include <iconv.h>

#include <cstring>
#include <vector>

#include "ardel_exception.h"
#include "iconv_input.h"
#include "text_conversion.h"
#include "wide_charset.h"

namespace {

constexpr const char* kCp1251 = "CP1251";

// An open iconv converter, closed when it goes out of scope.
class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {
    if (m_descriptor == reinterpret_cast<iconv_t>(-1)) throw ArdelExceptionEncode(L"iconv_open");
  }
  ~IconvConverter() { iconv_close(m_descriptor); }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // One call over the whole input; false when iconv reports a failure.
  bool convert(std::vector<char>& input, char* output, size_t outputRoom) {
    char* in = input.data();
    size_t inLeft = input.size();
    size_t outLeft = outputRoom;
    return iconv(m_descriptor, IconvInput{&in}, &inLeft, &output, &outLeft) != static_cast<size_t>(-1);
  }

 private:
  iconv_t m_descriptor;
};

// Converts `input` into the `outputRoom` bytes at `output`. The converter is
// closed before the result is looked at, so a failure leaves nothing open.
void Convert(const char* to, const char* from, std::vector<char> input, char* output,
             size_t outputRoom) {
  bool converted = false;
  {
    IconvConverter converter(to, from);
    converted = converter.convert(input, output, outputRoom);
  }
  if (!converted) throw ArdelExceptionEncode(L"iconv");
}

}  // namespace

std::string WideToCp1251(const std::wstring& text) {
  if (text.empty()) return {};
  const auto* units = reinterpret_cast<const char*>(text.data());
  std::string result(text.size(), '\0');
  Convert(kCp1251, kWideCharset, std::vector<char>(units, units + text.size() * sizeof(wchar_t)),
          result.data(), result.size());
  return result;
}

std::wstring Cp1251ToWide(const char* text) {
  if (*text == '\0') return {};
  const size_t length = std::strlen(text);
  std::wstring result(length, L'\0');
  Convert(kWideCharset, kCp1251, std::vector<char>(text, text + length),
          reinterpret_cast<char*>(result.data()), length * sizeof(wchar_t));
  return result;
}
