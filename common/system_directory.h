#pragma once

#include <string>

// GetSystemDirectoryPath returns the Windows system directory with one
// trailing backslash, ready for a library's file name to be appended. When
// Windows cannot give it within MAX_PATH characters it throws
// ArdelGetLastErrorException naming GetSystemDirectoryW.
std::wstring GetSystemDirectoryPath();
