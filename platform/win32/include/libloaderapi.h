// A module's own file and resources, for builds on POSIX systems. A module
// is a library the dynamic linker has loaded; its resources are those the
// build added to its ELF file (cmake/windows_resources.cmake).
#pragma once

#include <windows.h>

typedef struct HRSRC__* HRSRC;
typedef void* HGLOBAL;

#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

extern "C" {

// Only by address (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, `moduleName`
// being an address inside the module).
BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// The module's host path: a library outside the machine has no Windows path.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// `name` and `type` are ordinals (MAKEINTRESOURCEW) or names, compared
// without regard to case. The data stays until the process ends.
HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);

}  // extern "C"
