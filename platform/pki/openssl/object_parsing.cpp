#include "platform/pki/openssl/object_parsing.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "platform/pki/openssl/pki_error.h"

namespace {

// Tries the DER reader, then the PEM reader, each on a fresh BIO.
template <class Handle, class DerReader, class PemReader>
Handle ParseEither(ByteRange bytes, DerReader fromDer, PemReader fromPem) {
  Handle parsed(fromDer(ReadingBio(bytes).get(), nullptr));
  if (!parsed) parsed.reset(fromPem(ReadingBio(bytes).get(), nullptr, nullptr, nullptr));
  if (!parsed) throw PkiError(kPkiMalformedData);
  // The failed DER attempt leaves its complaint behind.
  ERR_clear_error();
  return parsed;
}

}  // namespace

X509Handle ParseCertificate(ByteRange bytes) {
  return ParseEither<X509Handle>(bytes, d2i_X509_bio, PEM_read_bio_X509);
}

X509CrlHandle ParseCrl(ByteRange bytes) {
  return ParseEither<X509CrlHandle>(bytes, d2i_X509_CRL_bio, PEM_read_bio_X509_CRL);
}
