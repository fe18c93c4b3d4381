// How a stand-in call fails: as Windows calls do, with the code in the
// thread's last error.
#pragma once

#include <windows.h>

namespace win32_standin {

// `error` is a Windows error code, or one of the HRESULT codes that CryptoAPI
// leaves as last errors.
template <typename Code>
BOOL FailWith(Code error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

}  // namespace win32_standin
