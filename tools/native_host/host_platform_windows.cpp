#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "host_platform.h"

namespace native_host::platform {

namespace {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

// The C runtime moves at most INT_MAX bytes a call.
unsigned int CallSize(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size); }

}  // namespace

const char kPluginLibraryFile[] = "npVelkBrowserPlugin.dll";

void PrepareProcess() {
  // Text mode would turn the frames' bytes 0x0A into 0x0D 0x0A and stop
  // reading at 0x1A. A write to a closed pipe fails here without a signal.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::filesystem::path OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw std::runtime_error("cannot find the host's own file: " + SystemMessage(GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) { return _read(fd, buffer, CallSize(size)); }

std::ptrdiff_t WriteSome(int fd, const char* buffer, std::size_t size) { return _write(fd, buffer, CallSize(size)); }

void LoadedLibrary::Closer::operator()(void* handle) const { FreeLibrary(static_cast<HMODULE>(handle)); }

// The libraries it needs are looked for beside it first, not in the
// folder the host was started in.
LoadedLibrary::LoadedLibrary(const std::filesystem::path& file)
    : m_handle(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
  if (!m_handle) {
    throw std::runtime_error("cannot load the plug-in library " + file.u8string() + ": " +
                             SystemMessage(GetLastError()));
  }
}

LoadedLibrary::Function LoadedLibrary::find(const char* name) const {
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(m_handle.get()), name));
}

}  // namespace native_host::platform
