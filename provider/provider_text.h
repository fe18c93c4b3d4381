// Copying what the provider hands out, before it is handed back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "provider/provider_records.h"

using ProviderText = std::basic_string<unsigned char>;

// A provider text; a null address reads as empty text.
inline ProviderText CopyProviderText(const unsigned char* text) { return text ? ProviderText(text) : ProviderText(); }
inline std::string CopyProviderText(const char* text) { return text ? std::string(text) : std::string(); }

// The bytes of an output block; a null address reads as no bytes.
inline std::vector<uint8_t> CopyBlock(const mem_blk& block) {
  return block.data ? std::vector<uint8_t>(block.data, block.data + block.length) : std::vector<uint8_t>();
}

// InputBlock points a block at `bytes` for the provider, which reads them in
// place. Its length is 32 bits: larger data throws ArdelBadParamException
// rather than being cut short.
mem_blk InputBlock(const std::vector<uint8_t>& bytes);
mem_blk InputBlock(const uint8_t* data, size_t length);
