// A loaded module's own file and resources. Modules are dynamic linker
// handles (library_loader.cpp); their resources are read from the ELF
// section the build added and kept for the process's life, as Windows keeps
// a module's resources mapped.
#include <dlfcn.h>
#include <link.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>

#include "elf_section.h"
#include "failure.h"
#include "resource_file.h"
#include "unicode_text.h"
#include "win32_error.h"

// What an HRSRC points to: a private copy of one resource's bytes.
struct HRSRC__ {
  std::vector<uint8_t> data;
};

namespace {

std::mutex foundResourcesMutex;
// A deque, because push_back leaves existing elements where they are. HRSRC handles are pointers
// to these elements and would dangle if a vector regrew.
std::deque<HRSRC__> foundResources;

// The path as the dynamic linker recorded it, or nullptr for a null or unknown module. The text
// belongs to the linker's entry, so use it only while the module is loaded.
const char* ModuleHostPath(HMODULE module) {
  link_map* map = nullptr;
  if (module == nullptr || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  return map->l_name;
}

// An id of up to 16 bits travels in the pointer itself, so it has to be told apart before anything
// reads the pointer as text.
win32_standin::ResourceId IdOf(LPCWSTR id) {
  if (IS_INTRESOURCE(id)) return {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id)), {}};
  return {std::nullopt, id};
}

}  // namespace

// Supports lookup by address only: moduleName is then any address within the module, not a string.
// Without the flag the call fails with ERROR_MOD_NOT_FOUND.
extern "C" BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (module == nullptr) return win32_standin::FailWith(ERROR_INVALID_PARAMETER);
  *module = nullptr;
  Dl_info info{};
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0 || dladdr(moduleName, &info) == 0) {
    return win32_standin::FailWith(ERROR_MOD_NOT_FOUND);
  }
  // RTLD_NOLOAD yields a handle only for a library already loaded, but still adds to its load
  // count. Unless the caller asked for an unchanged count, it must balance this with FreeLibrary.
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) return win32_standin::FailWith(ERROR_MOD_NOT_FOUND);
  // The address lies in the module, which stays loaded without this count.
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0) dlclose(handle);
  *module = static_cast<HMODULE>(handle);
  return TRUE;
}

extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  const char* path = ModuleHostPath(module);
  if (path == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::wstring wide;
  try {
    wide = win32_standin::Utf8ToWide(path);
  } catch (const std::range_error&) {
    SetLastError(ERROR_BAD_NETPATH);  // a host path that no Windows path can spell
    return 0;
  }
  if (size == 0 || fileName == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One place is kept for the NUL. A 10-character path with size 5 gives 4 characters and the NUL,
  // and the call returns 5 with ERROR_INSUFFICIENT_BUFFER.
  const size_t copied = std::min<size_t>(wide.size(), size - 1);
  std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(copied), fileName);
  fileName[copied] = L'\0';
  if (copied < wide.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(copied);
}

// Reads the module's file again on each call and stores a new copy, even for a resource found
// before. The handle returned stays valid after the module is freed.
extern "C" HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  const char* path = ModuleHostPath(module);
  if (path == nullptr || name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  try {
    std::ifstream image(path, std::ios::binary);
    if (!image) throw win32_standin::Win32Error(ERROR_FILE_NOT_FOUND, "cannot be read");
    const auto resources = win32_standin::ElfSection(image, win32_standin::kResourceSectionName);
    if (!resources) throw win32_standin::Win32Error(ERROR_RESOURCE_DATA_NOT_FOUND, "no resources");
    auto data = win32_standin::ResourceData(*resources, IdOf(type), IdOf(name));
    if (!data) throw win32_standin::Win32Error(ERROR_RESOURCE_NAME_NOT_FOUND, "no such resource");
    // Taken only after the file has been read, so slow reads don't block other threads. It must
    // cover back() as well, or another thread's entry could be returned.
    const std::lock_guard<std::mutex> lock(foundResourcesMutex);
    foundResources.push_back(HRSRC__{std::move(*data)});
    return &foundResources.back();
  } catch (const win32_standin::Win32Error& error) {
    SetLastError(error.code());
    return nullptr;
  } catch (const std::range_error&) {
    SetLastError(ERROR_BAD_EXE_FORMAT);  // a resource name that is not UTF-16
    return nullptr;
  }
}

// Returns a pointer into the stored copy, with nothing for the caller to free; LockResource passes
// the same pointer on.
extern "C" HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return resource->data.data();
}

extern "C" LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

extern "C" DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
  return resource != nullptr ? static_cast<DWORD>(resource->data.size()) : 0;
}
