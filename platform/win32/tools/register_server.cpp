// register_server [/u] LIBRARY: the stand-in's regsvr32. Loads the library
// by its host path and calls its DllRegisterServer, or with /u its
// DllUnregisterServer, which write to the machine the library's stand-in
// finds (WIN32_STANDIN_ROOT, else the build's); exits 0 on S_OK.
#include <dlfcn.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Unloader {
  void operator()(void* library) const { dlclose(library); }
};

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [/u] LIBRARY\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool unregistering = argc == 3 && std::strcmp(argv[1], "/u") == 0;
  if (argc != 2 && !unregistering) return Usage(argv[0]);
  const char* file = argv[argc - 1];
  const char* function = unregistering ? "DllUnregisterServer" : "DllRegisterServer";

  const std::unique_ptr<void, Unloader> library(dlopen(file, RTLD_NOW | RTLD_LOCAL));
  if (!library) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", argv[0], file, dlerror());
    return 1;
  }
  using Registration = HRESULT STDAPICALLTYPE();
  auto* registration = reinterpret_cast<Registration*>(dlsym(library.get(), function));
  if (registration == nullptr) {
    std::fprintf(stderr, "%s: %s has no %s\n", argv[0], file, function);
    return 1;
  }
  const HRESULT result = registration();
  if (result != S_OK) {
    std::fprintf(stderr, "%s: %s of %s failed: 0x%08X\n", argv[0], function, file, static_cast<unsigned>(result));
    return 1;
  }
  return 0;
}
