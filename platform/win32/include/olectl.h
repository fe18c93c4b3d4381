// The self-registration codes of COM libraries, for builds on POSIX systems.
#pragma once

#include <windows.h>

#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
