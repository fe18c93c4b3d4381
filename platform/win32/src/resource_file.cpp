/*
 * Searches the bytes of a .res file for one resource. It walks the entries from the start, reading
 * each one's sizes, then its type and name, and returns a copy of the first match's data. Each
 * size is checked against the bytes left before it is used, and an entry that does not fit ends
 * the search with an exception.
 */
#include "resource_file.h"

#include <algorithm>
#include <cstring>

#include "registry_key.h"
#include "unicode_text.h"
#include "win32_error.h"

namespace win32_standin {

namespace {

constexpr size_t kSizesLength = 8;  // DataSize and HeaderSize, DWORDs
constexpr WORD kOrdinalMark = 0xFFFF;

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
size_t AlignedToDword(size_t offset) { return (offset + 3) & ~size_t{3}; }

template <typename Number>
Number ReadNumber(const std::vector<uint8_t>& bytes, size_t offset) {
  Number number;
  // Copied because `offset` need not be aligned for Number. The bounds are the caller's to check.
  std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

[[noreturn]] void Damaged() { throw Win32Error(ERROR_BAD_EXE_FORMAT, "damaged resource entry"); }

// Reads the type or name at `offset` of a header ending at `end`, and moves
// `offset` past it: an ordinal after its mark, else NUL-ended UTF-16.
ResourceId ReadId(const std::vector<uint8_t>& bytes, size_t& offset, size_t end) {
  if (offset + 2 > end) Damaged();
  if (ReadNumber<uint16_t>(bytes, offset) == kOrdinalMark) {
    if (offset + 4 > end) Damaged();
    const auto ordinal = ReadNumber<uint16_t>(bytes, offset + 2);
    offset += 4;
    return ResourceId{ordinal, {}};
  }
  const size_t start = offset;
  while (ReadNumber<uint16_t>(bytes, offset) != 0) {
    offset += 2;
    // Checked after every step, so a name without its NUL cannot lead the loop past the header.
    if (offset + 2 > end) Damaged();
  }
  ResourceId id{std::nullopt, Utf16LeToWide(bytes.data() + start, offset - start)};
  offset += 2;
  return id;
}

bool Matches(const ResourceId& found, const ResourceId& wanted) {
  if (wanted.ordinal) return found.ordinal == wanted.ordinal;
  return !found.ordinal && RegistryNamesEqual(found.name, wanted.name);
}

}  // namespace

std::optional<std::vector<uint8_t>> ResourceData(const std::vector<uint8_t>& resources, const ResourceId& type,
                                                 const std::optional<ResourceId>& name) {
  size_t entry = 0;
  while (entry + kSizesLength <= resources.size()) {
    const auto dataSize = ReadNumber<uint32_t>(resources, entry);
    const auto headerSize = ReadNumber<uint32_t>(resources, entry + 4);
    // The least header holds the two sizes and two bytes each for type and name, 12 in all.
    if (headerSize < kSizesLength + 4 || headerSize > resources.size() - entry) Damaged();
    // The size of the last entry's data counts the padding that ends it,
    // which windres leaves out of the file.
    const size_t present = std::min<size_t>(dataSize, resources.size() - entry - headerSize);
    // Up to three bytes may be missing as padding: 10 declared with 8 present passes, with 6
    // present it does not.
    if (dataSize - present >= 4) Damaged();
    const size_t data = entry + headerSize;
    size_t field = entry + kSizesLength;
    const ResourceId foundType = ReadId(resources, field, data);
    const ResourceId foundName = ReadId(resources, field, data);
    if (Matches(foundType, type) && (!name || Matches(foundName, *name))) {
      std::vector<uint8_t> found(resources.begin() + static_cast<std::ptrdiff_t>(data),
                                 resources.begin() + static_cast<std::ptrdiff_t>(data + present));
      // Puts the left-out padding back as zeros, so the result has the declared size.
      found.resize(dataSize, 0);
      return found;
    }
    entry = AlignedToDword(data + dataSize);
  }
  return std::nullopt;
}

}  // namespace win32_standin
