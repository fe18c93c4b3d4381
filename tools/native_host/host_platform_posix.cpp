#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>

#include "host_platform.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace native_host::platform {

const char kPluginLibraryFile[] = "npVelkBrowserPlugin.so";

void PrepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
#ifdef __GLIBC__
  // Every message of a streamed signature takes a few blocks of a megabyte
  // or more. Left to itself, the allocator hands such blocks back to the
  // system as they are freed, and the next message faults the same pages in
  // afresh at a cost above that of signing it; kept, they hold a few
  // megabytes.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

std::filesystem::path OwnFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::ptrdiff_t WriteSome(int fd, const char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t put = ::write(fd, buffer, size);
    if (put >= 0 || errno != EINTR) return put;
  }
}

void LoadedLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) : m_handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!m_handle) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("cannot load the plug-in library: ") + (reason ? reason : "unknown reason"));
  }
}

LoadedLibrary::Function LoadedLibrary::find(const char* name) const {
  // dlsym gives object pointers; the library's exports are functions.
  return reinterpret_cast<Function>(dlsym(m_handle.get(), name));
}

}  // namespace native_host::platform
