// Reading a .res file, the form in which windres writes a library's compiled
// resources: a list of entries, each a header naming the resource's type and
// name followed by its data.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace win32_standin {

constexpr WORD kVersionResourceType = 16;  // RT_VERSION

// ResourceData answers the data of the first resource whose type is the
// ordinal `type`, or nullopt when there is none. Throws Win32Error with
// ERROR_BAD_EXE_FORMAT when an entry runs past the end of `resources`.
std::optional<std::vector<uint8_t>> ResourceData(const std::vector<uint8_t>& resources, WORD type);

}  // namespace win32_standin
