// The version-resource queries that the plug-in calls, for builds on POSIX
// systems. A library's resources are the .res file that windres compiles
// from its .rc, carried in the ELF file's ".winres" section
// (cmake/windows_resources.cmake).
#pragma once

#include <windows.h>

extern "C" {

// GetFileVersionInfoSizeW answers the size of the buffer that
// GetFileVersionInfoW fills for the file at the Windows path `fileName`, and
// sets *handle to 0. It answers 0 and sets the last error to
// ERROR_FILE_NOT_FOUND for a missing file, ERROR_BAD_EXE_FORMAT for one that
// is not a 64-bit ELF file or whose resources are damaged, and, as Windows
// does, ERROR_RESOURCE_DATA_NOT_FOUND for a library without resources and
// ERROR_RESOURCE_TYPE_NOT_FOUND for one whose resources hold no version.
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);

// GetFileVersionInfoW fills `data` with the file's version resource, in a
// form that VerQueryValueW reads. Unlike Windows, which copies what fits, it
// fails with ERROR_INSUFFICIENT_BUFFER when `size` is less than
// GetFileVersionInfoSizeW answers; it fails as that does.
BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);

// VerQueryValueW finds the value that `subBlock` names in `block`: "\" the
// fixed file information, "\VarFileInfo\Translation" the table of language
// and code-page pairs, "\StringFileInfo\<language><code page>\<name>" a text.
// Names compare without regard to case. A text answers the host's wide
// characters and *length counts them, its NUL too where the resource counts
// it (windres does); any other value answers its bytes and their count. A
// name not found fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);

}  // extern "C"
