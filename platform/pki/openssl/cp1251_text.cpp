#include "platform/pki/openssl/cp1251_text.h"

#include <cerrno>
#include <iconv.h>

#include "common/iconv_input.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

constexpr char kCp1251[] = "WINDOWS-1251";
constexpr char kUtf8[] = "UTF-8";

// An open iconv converter, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {
    if (m_descriptor == reinterpret_cast<iconv_t>(-1)) throw PkiError(kPkiInternalError);
  }
  ~Converter() { iconv_close(m_descriptor); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `text`, calling `onInvalid(remaining)` at a sequence iconv
  // refuses; it answers how many input bytes to skip and appends what stands
  // for them.
  template <class OnInvalid>
  std::string convert(std::string_view text, OnInvalid onInvalid) {
    std::string result;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t converted = iconv(m_descriptor, IconvInput{&in}, &inLeft, &out, &outLeft);
      result.append(buffer, out);
      if (converted != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      const size_t skipped = onInvalid(std::string_view(in, inLeft), result);
      in += skipped;
      inLeft -= skipped;
    }
    return result;
  }

 private:
  iconv_t m_descriptor;
};

// The length of the UTF-8 sequence that starts with `lead`, at least one.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view text) {
  return Converter(kCp1251, kUtf8).convert(text, [](std::string_view rest, std::string& result) {
    result += '?';
    const size_t length = SequenceLength(static_cast<unsigned char>(rest.front()));
    return length <= rest.size() ? length : rest.size();
  });
}

std::string Cp1251ToUtf8(std::string_view text) {
  return Converter(kUtf8, kCp1251).convert(text, [](std::string_view, std::string&) -> size_t {
    throw PkiError(kPkiInvalidArgument);
  });
}
