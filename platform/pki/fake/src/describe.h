// How arguments read in the call log.
#pragma once

#include <cstdint>
#include <string>

#include "provider/provider_records.h"

namespace fake_pki {

std::string Hex(uint32_t value);                           // "0x80000065"
std::string TextOrNull(const void* text);                  // the text, or "(null)"
std::string BlockLength(const mem_blk* block);             // "16", or "null"
std::string BlockState(const mem_blk* block);              // "null", "zeroed" or "set"
std::string DescribeCertId(const cert_id* id);             // "kind=0 issuer=... serial=...", or "cert=null"
std::string DescribeSignParams(const sign_param* params);  // "flags=0x8 " and the signer

}  // namespace fake_pki
