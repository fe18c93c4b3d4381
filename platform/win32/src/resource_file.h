// Reading a .res file, the form in which windres writes a library's compiled
// resources: a list of entries, each a header naming the resource's type and
// name followed by its data.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win32_standin {

constexpr WORD kVersionResourceType = 16;  // RT_VERSION

// A resource's type or name: an ordinal, or a name (compared without regard
// to case, as windres stores names in capitals).
struct ResourceId {
  std::optional<WORD> ordinal;
  std::wstring name;
};

// ResourceData answers the data of the first resource whose type is
// `type` (and, when given, whose name is `name`), or nullopt when there is
// none. Throws Win32Error with ERROR_BAD_EXE_FORMAT when an entry runs past
// the end of `resources`.
std::optional<std::vector<uint8_t>> ResourceData(const std::vector<uint8_t>& resources, const ResourceId& type,
                                                 const std::optional<ResourceId>& name = std::nullopt);
inline std::optional<std::vector<uint8_t>> ResourceData(const std::vector<uint8_t>& resources, WORD type) {
  return ResourceData(resources, ResourceId{type, {}});
}

}  // namespace win32_standin
