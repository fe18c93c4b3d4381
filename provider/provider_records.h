// The records exchanged with the provider's PKI library, in the 64-bit
// Windows layout the library expects: 4-byte unsigned integers and 8-byte
// addresses aligned on 8. Texts inside records are NUL-terminated
// Windows-1251 byte strings owned by whoever filled the record.
#pragma once

#include <cstddef>
#include <cstdint>

// A counted run of bytes.
struct mem_blk {
  uint32_t length;
  uint8_t* data;
};

// Names the certificate to sign or export with. Every byte but the two
// addresses is zero; the padding is a field of its own so that value
// initialisation zeroes it too, which it does not promise for padding.
struct cert_id {
  uint32_t kind;  // always 0
  uint32_t padding;
  const unsigned char* issuer;
  const unsigned char* serialNumber;
};

struct sign_param {
  uint32_t flags;
  cert_id* certificate;
};

struct export_param {
  uint32_t type;
  cert_id* certificate;
};

struct import_param {
  uint32_t type;
  void* reserved;  // always null
};

struct find_param {
  uint32_t kind;  // 1
  uint8_t unused[420];
  uint32_t mask;  // 0x7FFFF
  uint32_t padding;
};

// One certificate as the provider describes it.
struct certificate {
  uint32_t flags;
  uint32_t unused4;
  const unsigned char* issuer;
  const unsigned char* serialNumber;
  const unsigned char* subject;
  const char* keyAlgorithm;
  uint8_t unused40[24];
  uint32_t requestValue;
  uint32_t unused68;
  uint32_t keyDate;  // seconds since 1970-01-01 00:00 UTC
  uint8_t unused76[268];
  uint32_t extendedInfoCount;
  uint32_t unused348;
  const char* const* extendedInfo;
  uint8_t unused360[32];
  uint32_t blockLength;
  uint32_t unused396;
  const uint8_t* block;
};

struct find_result {
  uint64_t unread;
  certificate* certificates;
};

struct verify_param {
  uint8_t unused0[16];
  uint32_t mode;  // 1
  uint8_t unused20[52];
  uint32_t checks;  // 7
  uint32_t padding;
};

struct verify_signer {
  uint32_t status;
  certificate* record;
};

struct verify_result {
  uint32_t count;
  verify_signer* signers;
};

struct msginf_signer {
  uint8_t unused0[32];
  const unsigned char* issuer;
  const unsigned char* serialNumber;
  uint8_t unused48[40];
};

struct cms_msginf {
  uint32_t flags;  // bit 0 set after a successful call
  uint32_t padding4;
  uint32_t count;
  uint32_t padding12;
  msginf_signer* signers;
  uint8_t unused24[24];
};

// The layout is the library's contract, so every size and offset is pinned.
static_assert(sizeof(void*) == 8, "the provider interface is 64-bit");
static_assert(sizeof(mem_blk) == 16 && offsetof(mem_blk, data) == 8);
static_assert(sizeof(cert_id) == 24 && offsetof(cert_id, padding) == 4 && offsetof(cert_id, issuer) == 8 &&
              offsetof(cert_id, serialNumber) == 16);
static_assert(sizeof(sign_param) == 16 && offsetof(sign_param, certificate) == 8);
static_assert(sizeof(export_param) == 16 && offsetof(export_param, certificate) == 8);
static_assert(sizeof(import_param) == 16 && offsetof(import_param, reserved) == 8);
static_assert(sizeof(find_param) == 432 && offsetof(find_param, mask) == 424);
static_assert(sizeof(find_result) == 16 && offsetof(find_result, certificates) == 8);
static_assert(sizeof(certificate) == 408);
static_assert(offsetof(certificate, issuer) == 8 && offsetof(certificate, serialNumber) == 16 &&
              offsetof(certificate, subject) == 24 && offsetof(certificate, keyAlgorithm) == 32);
static_assert(offsetof(certificate, requestValue) == 64 && offsetof(certificate, keyDate) == 72);
static_assert(offsetof(certificate, extendedInfoCount) == 344 && offsetof(certificate, extendedInfo) == 352);
static_assert(offsetof(certificate, blockLength) == 392 && offsetof(certificate, block) == 400);
static_assert(sizeof(verify_param) == 80 && offsetof(verify_param, mode) == 16 && offsetof(verify_param, checks) == 72);
static_assert(sizeof(verify_result) == 16 && offsetof(verify_result, signers) == 8);
static_assert(sizeof(verify_signer) == 16 && offsetof(verify_signer, record) == 8);
static_assert(sizeof(cms_msginf) == 48 && offsetof(cms_msginf, count) == 8 && offsetof(cms_msginf, signers) == 16);
static_assert(sizeof(msginf_signer) == 88 && offsetof(msginf_signer, issuer) == 32 &&
              offsetof(msginf_signer, serialNumber) == 40);
