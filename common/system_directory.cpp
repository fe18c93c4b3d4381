#include "system_directory.h"

#include <windows.h>

#include "ardel_exception.h"

std::wstring GetSystemDirectoryPath() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    // A path too long for the buffer is no system failure: say so ourselves.
    if (length != 0) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    throw ArdelGetLastErrorException(__LINE__, L"GetSystemDirectoryW");
  }
  std::wstring path(buffer, length);
  if (path.back() != L'\\') path += L'\\';
  return path;
}
