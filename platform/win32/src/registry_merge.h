// Adding the keys and values of one registry file to another, as regedit
// imports a file: what the addition names is created or replaced, everything
// else stays.
#pragma once

#include <string>
#include <string_view>

namespace win32_standin {

// MergeRegistryFiles answers `hive` (registry file text; empty for no file)
// with every key and value of `additions` set in it, in the form
// SerialiseRegistryFile writes, or `hive` unchanged when it already holds
// them all. Throws RegistryFileError when either text is malformed.
std::string MergeRegistryFiles(std::string_view hive, std::string_view additions);

}  // namespace win32_standin
