// Reading a VS_VERSIONINFO tree as it lies in a version resource. Each node
// is its length, its value's length, its kind (text or binary) and its key,
// then its value and its children, each part starting on a DWORD boundary
// of the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32_standin {

struct VersionNode {
  std::wstring key;
  bool isText = false;
  // Offsets from the block's start; the value's size is in bytes.
  size_t valueOffset = 0;
  size_t valueSize = 0;
  size_t childrenOffset = 0;
  size_t end = 0;
};

// ReadVersionNode reads the node at `offset` of `block`, which must end by
// `limit`; nullopt when it does not, or its key is not text. A value said to
// reach past its node is cut at the node's end.
std::optional<VersionNode> ReadVersionNode(const uint8_t* block, size_t offset, size_t limit);

// The children of `node`, in order; a damaged child ends the list.
std::vector<VersionNode> ChildNodes(const uint8_t* block, const VersionNode& node);

// FindVersionNode follows `path`, keys separated by "\" and compared as
// Windows compares names, from the root node of the `size` bytes at `block`;
// the empty path and "\" name the root.
std::optional<VersionNode> FindVersionNode(const uint8_t* block, size_t size, std::wstring_view path);

// The text of a text node's value in the host's wide characters, as many
// units as the value holds (the NUL too, when its length counts it); empty
// when the value is not UTF-16.
std::wstring TextValue(const uint8_t* block, const VersionNode& node);

}  // namespace win32_standin
