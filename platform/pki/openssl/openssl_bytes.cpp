/*
 * Carries bytes between caller blocks, vectors and OpenSSL's memory BIOs. Blocks are checked on
 * entry, so later steps can rely on their address and length.
 */
#include "platform/pki/openssl/openssl_bytes.h"

#include <climits>

#include "platform/pki/openssl/pki_error.h"

ByteRange InputBytes(const mem_blk* block) {
  // An empty block may have a null address. The upper limit exists because ReadingBio passes the
  // length to OpenSSL as an int.
  if (block == nullptr || (block->length != 0 && block->data == nullptr) || block->length > INT_MAX) {
    throw PkiError(kPkiInvalidArgument);
  }
  return {block->data, block->length};
}

BioHandle ReadingBio(ByteRange bytes) {
  // OpenSSL refuses a null address even for no bytes.
  static const uint8_t kNothing = 0;
  const void* data = bytes.size == 0 ? &kNothing : bytes.data;
  return BioHandle(Require(BIO_new_mem_buf(data, static_cast<int>(bytes.size)), kPkiOutOfMemory));
}

BioHandle WritingBio() { return BioHandle(Require(BIO_new(BIO_s_mem()), kPkiOutOfMemory)); }

std::vector<uint8_t> TakeBioBytes(BIO& bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(&bio, &data);
  // The address belongs to the BIO, so the bytes are copied before the reset discards them.
  std::vector<uint8_t> bytes(data, data + (length > 0 ? length : 0));
  RequireSuccess(BIO_reset(&bio) == 1 ? 1 : 0, kPkiInternalError);
  return bytes;
}

std::vector<uint8_t> CertificateDer(X509& certificate) {
  const int length = i2d_X509(&certificate, nullptr);
  RequireSuccess(length);
  std::vector<uint8_t> der(static_cast<size_t>(length));
  // The first i2d_X509 call just measures; the second writes and advances the pointer it is given,
  // hence a separate cursor.
  uint8_t* cursor = der.data();
  RequireSuccess(i2d_X509(&certificate, &cursor));
  return der;
}
