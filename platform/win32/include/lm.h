// The LAN Manager workstation query that the plug-in calls, for builds on
// POSIX systems.
#pragma once

#include <windows.h>

typedef DWORD NET_API_STATUS;
typedef LPWSTR LMSTR;

#define NET_API_FUNCTION WINAPI

#define NERR_Success 0
#define NERR_WkstaNotStarted 2138

#define PLATFORM_ID_NT 500

typedef struct _WKSTA_INFO_100 {
  DWORD wki100_platform_id;
  LMSTR wki100_computername;
  LMSTR wki100_langroup;
  DWORD wki100_ver_major;
  DWORD wki100_ver_minor;
} WKSTA_INFO_100, *LPWKSTA_INFO_100;

extern "C" {

// NetWkstaGetInfo answers, at level 100 only, the machine's true Windows
// version, while its Workstation service is installed and not disabled (else
// NERR_WkstaNotStarted); the computer and group names are empty. Only the
// local computer (a null or empty server name) is known: any other is
// ERROR_BAD_NETPATH. The record is released with NetApiBufferFree.
NET_API_STATUS NET_API_FUNCTION NetWkstaGetInfo(LMSTR serverName, DWORD level, LPBYTE* buffer);

NET_API_STATUS NET_API_FUNCTION NetApiBufferFree(LPVOID buffer);

}  // extern "C"
