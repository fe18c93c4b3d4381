/*
 * Walks a version resource by offsets into the raw block, checking lengths before it reads.
 * ReadVersionNode decodes a single node; ChildNodes repeats it inside the parent's bounds, and
 * FindVersionNode goes down one level per key of the path. Nodes hold offsets, not value bytes, so
 * TextValue and ChildNodes must get the same block the node was read from.
 */
#include "version_block.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "registry_key.h"
#include "unicode_text.h"

namespace win32_standin {

namespace {

constexpr size_t kNodeHeaderLength = 6;  // wLength, wValueLength, wType
constexpr uint16_t kTextType = 1;

// Rounds up to a multiple of four: 6 becomes 8, and 8 stays 8.
size_t AlignedToDword(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Does no bounds check; callers make sure two bytes are there. The memcpy allows any alignment.
uint16_t ReadWord(const uint8_t* block, size_t offset) {
  uint16_t word;
  std::memcpy(&word, block + offset, sizeof word);
  return word;
}

}  // namespace

std::optional<VersionNode> ReadVersionNode(const uint8_t* block, size_t offset, size_t limit) {
  // The first comparison keeps the subtraction from wrapping below zero.
  if (offset > limit || limit - offset < kNodeHeaderLength) return std::nullopt;
  const size_t length = ReadWord(block, offset);
  // A length of at least 6 also makes ChildNodes advance with every child, so a zero length cannot
  // loop forever.
  if (length < kNodeHeaderLength || length > limit - offset) return std::nullopt;
  VersionNode node;
  node.end = offset + length;
  node.isText = ReadWord(block, offset + 4) == kTextType;

  size_t keyEnd = offset + kNodeHeaderLength;
  while (keyEnd + 2 <= node.end && ReadWord(block, keyEnd) != 0) keyEnd += 2;
  if (keyEnd + 2 > node.end) return std::nullopt;
  const size_t keyStart = offset + kNodeHeaderLength;
  try {
    node.key = Utf16LeToWide(block + keyStart, keyEnd - keyStart);
  } catch (const std::range_error&) {
    return std::nullopt;
  }

  const size_t valueLength = ReadWord(block, offset + 2);
  node.valueOffset = std::min(AlignedToDword(keyEnd + 2), node.end);
  // The value length counts UTF-16 units for text and bytes otherwise: 5 means 10 bytes in a text
  // node.
  node.valueSize = std::min(node.isText ? valueLength * 2 : valueLength, node.end - node.valueOffset);
  node.childrenOffset = std::min(AlignedToDword(node.valueOffset + node.valueSize), node.end);
  return node;
}

std::vector<VersionNode> ChildNodes(const uint8_t* block, const VersionNode& node) {
  std::vector<VersionNode> children;
  size_t offset = node.childrenOffset;
  while (offset < node.end) {
    std::optional<VersionNode> child = ReadVersionNode(block, offset, node.end);
    if (!child) break;
    // Padding may carry the offset past the parent's end, which simply ends the loop.
    offset = AlignedToDword(child->end);
    children.push_back(std::move(*child));
  }
  return children;
}

std::optional<VersionNode> FindVersionNode(const uint8_t* block, size_t size, std::wstring_view path) {
  std::optional<VersionNode> node = ReadVersionNode(block, 0, size);
  while (node && !path.empty()) {
    const size_t separator = path.find(L'\\');
    const std::wstring_view key = path.substr(0, separator);
    path.remove_prefix(separator == std::wstring_view::npos ? path.size() : separator + 1);
    // Skipping empty keys lets a leading separator pass: "\VarFileInfo\Translation" splits into an
    // empty key and two real ones.
    if (key.empty()) continue;
    const std::vector<VersionNode> children = ChildNodes(block, *node);
    const auto found = std::find_if(children.begin(), children.end(),
                                    [&](const VersionNode& child) { return RegistryNamesEqual(child.key, key); });
    // Copies the child, because the vector it lies in ends with this pass of the loop.
    node = found != children.end() ? std::optional<VersionNode>(*found) : std::nullopt;
  }
  return node;
}

std::wstring TextValue(const uint8_t* block, const VersionNode& node) {
  try {
    // Drops an odd last byte, which Utf16LeToWide would reject along with the whole value.
    return Utf16LeToWide(block + node.valueOffset, node.valueSize & ~size_t{1});
  } catch (const std::range_error&) {
    return {};
  }
}

}  // namespace win32_standin
