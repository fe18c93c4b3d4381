// Moving bytes between the caller's blocks and OpenSSL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pki/openssl/openssl_handles.h"
#include "provider/provider_records.h"

// The bytes of a caller's block, borrowed for one call.
struct ByteRange {
  const uint8_t* data;
  size_t size;
};

// InputBytes checks a caller's block: present, and with an address
// whenever it has a length. Throws PkiError(kPkiInvalidArgument).
ByteRange InputBytes(const mem_blk* block);

// A read-only memory BIO over `bytes`, which must outlive it.
BioHandle ReadingBio(ByteRange bytes);

// An empty memory BIO to write into.
BioHandle WritingBio();

// TakeBioBytes answers what a memory BIO holds and empties it.
std::vector<uint8_t> TakeBioBytes(BIO& bio);

// The DER encoding of a certificate.
std::vector<uint8_t> CertificateDer(X509& certificate);
