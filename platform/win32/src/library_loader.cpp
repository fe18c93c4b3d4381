// Module loading over the dynamic linker. dlopen counts loads of one file as
// Windows counts module loads, so FreeLibrary pairs with LoadLibraryW.
#include <dlfcn.h>
#include <windows.h>

#include <system_error>

#include "machine.h"

extern "C" HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
  const auto hostPath = fileName ? win32_standin::HostPath(fileName) : std::nullopt;
  std::error_code error;
  if (!hostPath || !std::filesystem::is_regular_file(*hostPath, error)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Each library keeps its own symbols: both provider libraries export the
  // same names.
  void* handle = dlopen(hostPath->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE module) {
  if (module == nullptr || dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == nullptr || procName == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(module, procName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}
