// Certificate contexts over OpenSSL's certificate decoder.
#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <wincrypt.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct Asn1TypeFree {
  void operator()(ASN1_TYPE* value) const { ASN1_TYPE_free(value); }
};

// A context with every block its CERT_INFO points into.
struct CertificateContext {
  // This and `info` point into the members below, so the object must stay at one address and its
  // buffers must not be resized once Describe has run. It is therefore held by unique_ptr, whose
  // moves leave the object in place.
  CERT_CONTEXT context{};
  CERT_INFO info{};
  std::vector<BYTE> encoded;
  std::string keyAlgorithm;
  std::vector<BYTE> keyParameters;
  std::vector<BYTE> publicKey;
};

// The contexts handed out, so a free can tell ours from anything else.
std::mutex g_contextsMutex;
// The key is the address of the `context` member, the pointer the caller holds.
std::map<PCCERT_CONTEXT, std::unique_ptr<CertificateContext>> g_contexts;

PCCERT_CONTEXT Fail(HRESULT error) {
  SetLastError(static_cast<DWORD>(error));
  return nullptr;
}

// The code Windows gives for OpenSSL's first complaint about the bytes.
HRESULT DecodingError() {
  // Peeking reads the oldest queued error, the first cause rather than the errors that followed
  // from it. The queue is then emptied so that a later call does not find this failure.
  const int reason = ERR_GET_REASON(ERR_peek_error());
  ERR_clear_error();
  // OpenSSL calls an element too long when its stated length runs past the bytes at hand, which is
  // how truncated input shows up.
  const bool endedTooSoon =
      reason == ASN1_R_HEADER_TOO_LONG || reason == ASN1_R_TOO_LONG || reason == ASN1_R_NOT_ENOUGH_DATA;
  return endedTooSoon ? CRYPT_E_ASN1_EOD : CRYPT_E_ASN1_BADTAG;
}

std::string DottedIdentifier(const ASN1_OBJECT* object) {
  // The first call only measures, and the final 1 asks for digits rather than a name.
  // "1.2.840.113549.1.1.1" measures 20, so the buffer takes 21 with the NUL, which the last resize
  // drops.
  const int length = OBJ_obj2txt(nullptr, 0, object, 1);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  OBJ_obj2txt(text.data(), length + 1, object, 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The DER of the algorithm's parameters; none when the certificate has none.
std::vector<BYTE> ParameterBytes(const X509_ALGOR* algorithm) {
  int type = V_ASN1_UNDEF;
  const void* value = nullptr;
  X509_ALGOR_get0(nullptr, &type, &value, algorithm);
  // Absent parameters differ from an explicit ASN.1 NULL, as RSA keys carry: that one goes on and
  // yields the two bytes 05 00.
  if (type == V_ASN1_UNDEF) return {};
  std::unique_ptr<ASN1_TYPE, Asn1TypeFree> parameters(ASN1_TYPE_new());
  if (!parameters || !ASN1_TYPE_set1(parameters.get(), type, value)) return {};
  unsigned char* der = nullptr;
  // With `der` null, OpenSSL allocates the output itself, so it is copied and then released with
  // OPENSSL_free.
  const int length = i2d_ASN1_TYPE(parameters.get(), &der);
  if (length <= 0) return {};
  std::vector<BYTE> bytes(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

// An empty block gets a null pointer to go with its size of 0.
BYTE* DataOf(std::vector<BYTE>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// Fills the fields the stand-in promises from the decoded certificate.
void Describe(const X509& certificate, CertificateContext& made) {
  // Both sides count versions from zero, so an X.509 v3 certificate gives 2.
  made.info.dwVersion = static_cast<DWORD>(X509_get_version(&certificate));

  const ASN1_OBJECT* algorithm = nullptr;
  const unsigned char* key = nullptr;
  int keyLength = 0;
  X509_ALGOR* parameters = nullptr;
  // The pointers answered here belong to the certificate, which is freed when the creating call
  // returns, so what they point to is copied into `made`.
  X509_PUBKEY_get0_param(nullptr, &key, &keyLength, &parameters, X509_get_X509_PUBKEY(&certificate));
  X509_ALGOR_get0(&algorithm, nullptr, nullptr, parameters);
  made.keyAlgorithm = DottedIdentifier(algorithm);
  made.keyParameters = ParameterBytes(parameters);
  made.publicKey.assign(key, key + keyLength);

  CERT_PUBLIC_KEY_INFO& keyInfo = made.info.SubjectPublicKeyInfo;
  // Set only after the string has its final content, since assigning to it again could move its
  // characters.
  keyInfo.Algorithm.pszObjId = made.keyAlgorithm.data();
  keyInfo.Algorithm.Parameters = {static_cast<DWORD>(made.keyParameters.size()), DataOf(made.keyParameters)};
  keyInfo.PublicKey = {static_cast<DWORD>(made.publicKey.size()), DataOf(made.publicKey), 0};

  made.context.pbCertEncoded = DataOf(made.encoded);
  made.context.cbCertEncoded = static_cast<DWORD>(made.encoded.size());
  made.context.pCertInfo = &made.info;
}

}  // namespace

extern "C" PCCERT_CONTEXT WINAPI CertCreateCertificateContext(DWORD certEncodingType, const BYTE* certEncoded,
                                                              DWORD certEncodedSize) {
  if ((certEncodingType & X509_ASN_ENCODING) == 0) return Fail(E_INVALIDARG);
  // Null or empty input counts as ending too soon and does not reach the decoder.
  if (certEncoded == nullptr || certEncodedSize == 0) return Fail(CRYPT_E_ASN1_EOD);

  auto made = std::make_unique<CertificateContext>();
  made->encoded.assign(certEncoded, certEncoded + certEncodedSize);
  // d2i_X509 advances the pointer it is given, so it gets a separate one.
  const unsigned char* next = made->encoded.data();
  const std::unique_ptr<X509, X509Free> certificate(d2i_X509(nullptr, &next, static_cast<long>(certEncodedSize)));
  if (!certificate) return Fail(DecodingError());

  made->context.dwCertEncodingType = certEncodingType;
  Describe(*certificate, *made);
  // Taken before the move into the table; the object stays where it is on the heap, so the address
  // remains valid.
  const PCCERT_CONTEXT context = &made->context;
  const std::lock_guard<std::mutex> lock(g_contextsMutex);
  g_contexts.emplace(context, std::move(made));
  return context;
}

extern "C" BOOL WINAPI CertFreeCertificateContext(PCCERT_CONTEXT context) {
  if (context == nullptr) return TRUE;
  std::unique_ptr<CertificateContext> freed;  // goes after the lock
  const std::lock_guard<std::mutex> lock(g_contextsMutex);
  const auto found = g_contexts.find(context);
  // A context already freed ends here too, because its entry went with the first free.
  if (found == g_contexts.end()) {
    SetLastError(static_cast<DWORD>(E_INVALIDARG));
    return FALSE;
  }
  freed = std::move(found->second);
  g_contexts.erase(found);
  return TRUE;
}
