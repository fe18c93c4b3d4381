/*
 * Finds which crypto system a certificate's key needs, in two steps. CertificateKeyAlgorithm lets
 * CryptoAPI decode the certificate and takes out the identifier of the key's algorithm.
 * CryptoSystemOfKeyAlgorithm then looks that text up in a table of prefixes. Both report failure
 * by throwing ArdelException.
 */
#include "plugin/certificate_crypto_system.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "common/text_conversion.h"

namespace {

struct CertificateContextFree {
  void operator()(PCCERT_CONTEXT context) const { CertFreeCertificateContext(context); }
};
using CertificateContext = std::unique_ptr<std::remove_pointer_t<PCCERT_CONTEXT>, CertificateContextFree>;

struct KeyAlgorithmArc {
  const char* prefix;
  const char* cryptoSystem;
};

// Tried in this order.
constexpr KeyAlgorithmArc kKeyAlgorithmArcs[] = {
    {"1.2.840.113549", "RSA"},
    {"1.2.643.2.2", "GOST"},
    {"1.2.643.7.1.1.1", "GOST"},
};

}  // namespace

std::string CertificateKeyAlgorithm(const std::vector<uint8_t>& der) {
  // A length beyond 32 bits would be cut to some other, shorter certificate.
  const CertificateContext context(der.size() > UINT32_MAX ? nullptr
                                                           : CertCreateCertificateContext(
                                                                 X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(),
                                                                 static_cast<DWORD>(der.size())));
  // Covers both the oversized input, for which no decoding was tried, and bytes that CryptoAPI
  // refused.
  if (!context) {
    throw ArdelException(LocalizedText(L"Ошибка раскодирования сертификата", L"Decoding error of certificate"));
  }
  const char* identifier = context->pCertInfo->SubjectPublicKeyInfo.Algorithm.pszObjId;
  // The identifier lies in memory of the context, so it is copied into the result before the
  // context is freed. A null one becomes "", which matches no prefix.
  return identifier ? identifier : "";
}

std::string CryptoSystemOfKeyAlgorithm(const std::string& identifier) {
  for (const KeyAlgorithmArc& arc : kKeyAlgorithmArcs) {
    // Searching backwards from position 0 tests only the start of the text: "1.2.840.113549.1.1.1"
    // begins with the first prefix and gives "RSA".
    if (identifier.rfind(arc.prefix, 0) == 0) return arc.cryptoSystem;
  }
  throw ArdelException(std::wstring(LocalizedText(L"Неизветный алгоритм ", L"Unknown cryptographic algorithm")) +
                       Cp1251ToWide(identifier.c_str()));
}
