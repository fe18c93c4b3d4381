/*
 * Wraps caller bytes in a provider block without copying, so the bytes must outlive the call that
 * uses the block.
 */
#include "provider/provider_text.h"

#include <limits>

#include "common/ardel_exception.h"

mem_blk InputBlock(const uint8_t* data, size_t length) {
  if (length > std::numeric_limits<uint32_t>::max()) throw ArdelBadParamException();
  return mem_blk{static_cast<uint32_t>(length), const_cast<uint8_t*>(data)};
}

mem_blk InputBlock(const std::vector<uint8_t>& bytes) { return InputBlock(bytes.data(), bytes.size()); }
