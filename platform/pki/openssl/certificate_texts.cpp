#include "platform/pki/openssl/certificate_texts.h"

#include <ctime>

#include "platform/pki/openssl/cp1251_text.h"
#include "platform/pki/openssl/openssl_bytes.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

constexpr unsigned long kNameFormat =
    (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC;

std::time_t UtcSeconds(std::tm& time) {
#ifdef _WIN32
  return _mkgmtime(&time);
#else
  return timegm(&time);
#endif
}

}  // namespace

std::string NameText(const X509_NAME& name) {
  BioHandle text = WritingBio();
  // The print call answers a length, or a negative number on failure, so a length of 0 for an
  // empty name still counts as success.
  RequireSuccess(X509_NAME_print_ex(text.get(), &name, 0, kNameFormat) >= 0 ? 1 : 0);
  const std::vector<uint8_t> utf8 = TakeBioBytes(*text);
  return Utf8ToCp1251(std::string(utf8.begin(), utf8.end()));
}

std::string SerialText(const ASN1_INTEGER& serial) {
  BignumHandle number(Require(ASN1_INTEGER_to_BN(&serial, nullptr)));
  OpenSslTextHandle hex(Require(BN_bn2hex(number.get())));
  return hex.get();
}

uint32_t KeyDate(const X509& certificate) {
  std::tm start{};
  RequireSuccess(ASN1_TIME_to_tm(X509_get0_notBefore(&certificate), &start), kPkiMalformedData);
  const std::time_t seconds = UtcSeconds(start);
  if (seconds < 0) return 0;
  return seconds > static_cast<std::time_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(seconds);
}
