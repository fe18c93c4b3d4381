// The COM types of the plug-in library's exports, for builds on POSIX systems.
#pragma once

#include <windows.h>

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;

#define REFIID const IID&
#define REFCLSID const CLSID&
#define STDAPICALLTYPE WINAPI
