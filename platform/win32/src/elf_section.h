// Reading one section of an ELF file: where the build keeps a library's
// Windows resources (cmake/windows_resources.cmake).
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string_view>
#include <vector>

namespace win32_standin {

// The section that holds the .res file windres compiled from a library's .rc.
extern const char kResourceSectionName[];

// ElfSection answers the bytes of the section named `name` in the ELF file
// `image`, reading only its headers and that section, or nullopt when it has
// none. Throws Win32Error with ERROR_BAD_EXE_FORMAT when `image` is not a
// 64-bit little-endian ELF file or its tables reach past its end.
std::optional<std::vector<uint8_t>> ElfSection(std::istream& image, std::string_view name);

}  // namespace win32_standin
