/*
 * Turns call arguments into short text for the log, writing null addresses out as words instead of
 * reading through them. The two record formatters are built from the small ones.
 */
#include "describe.h"

#include <cstdio>

namespace fake_pki {

std::string Hex(uint32_t value) {
  // The longest text, 0xFFFFFFFF, takes ten characters and a NUL.
  char text[12];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

std::string TextOrNull(const void* text) { return text == nullptr ? "(null)" : static_cast<const char*>(text); }

std::string BlockLength(const mem_blk* block) { return block == nullptr ? "null" : std::to_string(block->length); }

std::string BlockState(const mem_blk* block) {
  if (block == nullptr) return "null";
  // Either field alone makes a block "set", so length 5 with a null address is "set".
  return block->length == 0 && block->data == nullptr ? "zeroed" : "set";
}

std::string DescribeCertId(const cert_id* id) {
  if (id == nullptr) return "cert=null";
  return "kind=" + std::to_string(id->kind) + " issuer=" + TextOrNull(id->issuer) +
         " serial=" + TextOrNull(id->serialNumber);
}

std::string DescribeSignParams(const sign_param* params) {
  if (params == nullptr) return "params=null";
  return "flags=" + Hex(params->flags) + " " + DescribeCertId(params->certificate);
}

}  // namespace fake_pki
