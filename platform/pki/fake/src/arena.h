// Storage for one answer handed out and everything its records point to.
// It is freed as a whole when the plug-in releases the answer, so a late
// read is a use after free that the sanitizers report.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "scripts.h"

namespace fake_pki {

class Arena {
 public:
  // `count` zero-filled records; null for none.
  template <typename Record>
  Record* records(size_t count) {
    if (count == 0) return nullptr;
    std::byte* memory = allocate(sizeof(Record) * count);
    Record* first = reinterpret_cast<Record*>(memory);
    for (size_t i = 0; i < count; ++i) new (first + i) Record{};
    return first;
  }

  // A NUL-terminated copy of the text, or null.
  const char* text(const OptionalText& text);
  const unsigned char* unsignedText(const OptionalText& text) {
    return reinterpret_cast<const unsigned char*>(this->text(text));
  }

  // A copy of the bytes, at a non-null address even when there are none.
  uint8_t* bytes(const std::string& bytes);

 private:
  std::byte* allocate(size_t size);

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};

}  // namespace fake_pki
