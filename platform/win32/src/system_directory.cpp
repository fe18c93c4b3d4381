#include <windows.h>

#include <cwchar>

#include "machine.h"

// As on Windows: the length without the NUL when it fits, else the size
// needed including the NUL, and the buffer untouched.
extern "C" UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  const UINT length = static_cast<UINT>(std::wcslen(win32_standin::kSystemDirectory));
  if (buffer == nullptr || size <= length) return length + 1;
  std::wmemcpy(buffer, win32_standin::kSystemDirectory, length + 1);
  return length;
}
