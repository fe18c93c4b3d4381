// Whole-file reads and writes for the profile and store files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// ReadFileBytes answers the file's bytes; an unreadable file throws
// PkiError(code).
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file, uint32_t code);

// WriteFileReplacing writes `bytes` into a new file beside `file` and moves
// it over `file`, so readers see the old file or the new one, never half.
// `privateFile` makes it readable by the owner alone. Throws
// PkiError(kPkiStorageFailure).
void WriteFileReplacing(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                        bool privateFile = false);
