// The subset of the Windows cryptography API that the plug-in calls, for
// builds on POSIX systems.
#pragma once

#include <windows.h>

extern "C" {

// CryptEnumProvidersW answers the name and type of the index-th provider
// installed, in the order of the registry's subkeys; reserved must be null
// and flags 0.
//
// *nameSize is the size of the name buffer in bytes as Windows counts them,
// two per UTF-16 unit, whatever sizeof(WCHAR) is on the host: a caller passes
// `WCHAR buffer[256]; DWORD size = 256 * 2;` on every platform, never
// sizeof(buffer), which is twice that where WCHAR has 4 bytes. On success
// *nameSize is the size used, NUL included; a null name asks for the size
// alone. A buffer too small fails with ERROR_MORE_DATA and *nameSize the size
// needed; past the last provider the call fails with ERROR_NO_MORE_ITEMS.
BOOL WINAPI CryptEnumProvidersW(DWORD index, DWORD* reserved, DWORD flags, DWORD* providerType, LPWSTR name,
                                DWORD* nameSize);

}  // extern "C"
