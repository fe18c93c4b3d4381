// The subset of the Windows API that the plug-in calls, for builds on POSIX
// systems. Types keep their Windows widths (DWORD is 32 bits); WCHAR is the
// host's wchar_t.
#pragma once

#include <cstdarg>
#include <cstdint>

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Not the host's long, which has 64 bits on common 64-bit POSIX systems. HRESULT is built on this
// type and needs exactly 32 bits for a code such as 0x80004001 to come out negative, which is what
// marks a failure.
typedef int32_t LONG;
typedef unsigned int UINT;
// Commonly 4 bytes on POSIX, so sizeof(WCHAR) cannot stand for the 2 bytes of a UTF-16 unit.
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
// A pointer to a struct that is only declared, so a plain void* does not convert to it without a
// cast.
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
// A placeholder signature: cast the pointer to the function's real type before calling it.
typedef intptr_t(WINAPI* FARPROC)();
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
// As wide as a pointer, so a handle or an ordinal disguised as a string pointer survives the round
// trip.
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef UINT* PUINT;
typedef LONG HRESULT;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_NETPATH 53L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_BADDB 1009L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_OLD_WIN_VERSION 1150L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

#define S_OK ((HRESULT)0L)
// A success code despite its name, being non-negative.
#define S_FALSE ((HRESULT)1L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
// wincrypt.h defines this as well. The two definitions must stay identical, or a file that
// includes both redefines the macro.
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Zero and negative values pass unchanged, so ERROR_SUCCESS becomes S_OK. A positive code keeps
// its low 16 bits and gains facility 7 and the failure bit: ERROR_INVALID_PARAMETER, 87 or 0x57,
// becomes 0x80070057, which is E_INVALIDARG. The argument is evaluated more than once, so it must
// have no side effects.
#define HRESULT_FROM_WIN32(x) ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x)&0x0000FFFF) | (7 << 16) | 0x80000000)))
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define NTE_BAD_UID ((HRESULT)0x80090001L)
#define NTE_BAD_FLAGS ((HRESULT)0x80090009L)
#define NTE_BAD_TYPE ((HRESULT)0x8009000AL)
#define NTE_PROV_TYPE_NOT_DEF ((HRESULT)0x80090017L)
#define NTE_KEYSET_NOT_DEF ((HRESULT)0x80090019L)
#define NTE_PROV_TYPE_NO_MATCH ((HRESULT)0x8009001BL)
#define NTE_BAD_KEYSET_PARAM ((HRESULT)0x8009001FL)

// Registry value types.
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
// The sublanguage sits above the 10 bits of the primary language: LANG_NEUTRAL with
// SUBLANG_DEFAULT gives 0x0400.
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

extern "C" {

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD errorCode);

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                            LPWSTR buffer, DWORD size, va_list* arguments);

UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size);

}  // extern "C"

#include <libloaderapi.h>
#include <sysinfoapi.h>
#include <winreg.h>
