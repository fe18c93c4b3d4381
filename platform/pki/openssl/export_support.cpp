/*
 * Passes a byte vector to the caller without copying its contents, leaving ownership with the
 * context.
 */
#include "platform/pki/openssl/export_support.h"

#include <memory>

void HandOut(ProviderContext& context, std::vector<uint8_t> bytes, mem_blk* out) {
  mem_blk& block = Required(out);
  // Clearing first gives empty output its null address.
  block = mem_blk{};
  if (bytes.empty()) return;
  auto kept = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
  block.length = static_cast<uint32_t>(kept->size());
  block.data = kept->data();
  context.keep(block.data, std::move(kept));
}
