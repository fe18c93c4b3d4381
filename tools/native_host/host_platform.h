// What the host needs of its system, in one place: its standard streams,
// its own folder and loading a library. host_platform_posix.cpp and
// host_platform_windows.cpp answer it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

namespace native_host::platform {

// The plug-in library the host loads from its own folder.
extern const char kPluginLibraryFile[];

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// Before anything is read or written: the standard streams carry bytes as
// they are, and a page gone away makes writes fail rather than end the host.
void PrepareProcess();

// The folder of the running executable, its links resolved.
std::filesystem::path OwnFolder();

// The bytes moved, 0 at the end of input, or -1 for a failure; an
// interrupted call is made again.
std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size);
std::ptrdiff_t WriteSome(int fd, const char* buffer, std::size_t size);

// A loaded library, unloaded with its last owner.
class LoadedLibrary {
 public:
  using Function = void (*)();

  // Throws std::runtime_error with the loader's reason.
  explicit LoadedLibrary(const std::filesystem::path& file);

  // Null when the library has no such export.
  Function find(const char* name) const;

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> m_handle;
};

}  // namespace native_host::platform
