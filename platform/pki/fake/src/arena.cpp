/*
 * Gives each request its own heap block and keeps the blocks in a list, so addresses already
 * handed out stay valid as the answer grows.
 */
#include "arena.h"

#include <cstring>

namespace fake_pki {

std::byte* Arena::allocate(size_t size) {
  m_blocks.push_back(std::make_unique<std::byte[]>(size == 0 ? 1 : size));
  return m_blocks.back().get();
}

const char* Arena::text(const OptionalText& text) {
  if (!text) return nullptr;
  std::byte* memory = allocate(text->size() + 1);
  // The extra byte copies the terminator that c_str() guarantees.
  std::memcpy(memory, text->c_str(), text->size() + 1);
  return reinterpret_cast<const char*>(memory);
}

uint8_t* Arena::bytes(const std::string& bytes) {
  std::byte* memory = allocate(bytes.size());
  std::memcpy(memory, bytes.data(), bytes.size());
  return reinterpret_cast<uint8_t*>(memory);
}

}  // namespace fake_pki
