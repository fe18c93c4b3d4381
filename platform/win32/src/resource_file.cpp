#include "resource_file.h"

#include <algorithm>
#include <cstring>

#include "win32_error.h"

namespace win32_standin {

namespace {

constexpr size_t kSizesLength = 8;  // DataSize and HeaderSize, DWORDs
constexpr WORD kOrdinalMark = 0xFFFF;

size_t AlignedToDword(size_t offset) { return (offset + 3) & ~size_t{3}; }

template <typename Number>
Number ReadNumber(const std::vector<uint8_t>& bytes, size_t offset) {
  Number number;
  std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

[[noreturn]] void Damaged() { throw Win32Error(ERROR_BAD_EXE_FORMAT, "damaged resource entry"); }

}  // namespace

std::optional<std::vector<uint8_t>> ResourceData(const std::vector<uint8_t>& resources, WORD type) {
  size_t entry = 0;
  while (entry + kSizesLength <= resources.size()) {
    const auto dataSize = ReadNumber<uint32_t>(resources, entry);
    const auto headerSize = ReadNumber<uint32_t>(resources, entry + 4);
    if (headerSize < kSizesLength + 4 || headerSize > resources.size() - entry) Damaged();
    // The size of the last entry's data counts the padding that ends it,
    // which windres leaves out of the file.
    const size_t present = std::min<size_t>(dataSize, resources.size() - entry - headerSize);
    if (dataSize - present >= 4) Damaged();
    // The type: an ordinal after its mark, else a name (never RT_VERSION).
    const auto typeMark = ReadNumber<uint16_t>(resources, entry + kSizesLength);
    const auto typeOrdinal = ReadNumber<uint16_t>(resources, entry + kSizesLength + 2);
    const size_t data = entry + headerSize;
    if (typeMark == kOrdinalMark && typeOrdinal == type) {
      std::vector<uint8_t> found(resources.begin() + static_cast<std::ptrdiff_t>(data),
                                 resources.begin() + static_cast<std::ptrdiff_t>(data + present));
      found.resize(dataSize, 0);
      return found;
    }
    entry = AlignedToDword(data + dataSize);
  }
  return std::nullopt;
}

}  // namespace win32_standin
