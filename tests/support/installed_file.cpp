#include "support/installed_file.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "common/system_directory.h"

namespace test_support {

std::filesystem::path HostSystemDirectory() {
#ifdef _WIN32
  return GetSystemDirectoryPath();
#else
  const char* root = std::getenv("WIN32_STANDIN_ROOT");
  return std::filesystem::path(root && *root ? root : WIN32_STANDIN_DEFAULT_ROOT) / "C" / "Windows" / "System32";
#endif
}

// Written beside the target, then renamed: a library loaded from that name
// before keeps its contents, as overwriting a mapped file in place would not.
InstalledFile::InstalledFile(const std::wstring& name, const std::filesystem::path& from)
    : m_hostPath(HostSystemDirectory() / name), m_windowsPath(GetSystemDirectoryPath() + name) {
  std::filesystem::path partial = m_hostPath;
  partial += ".partial";
  std::filesystem::create_directories(m_hostPath.parent_path());
  std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(partial, m_hostPath);
}

InstalledFile::InstalledFile(const std::wstring& name, const Text& text)
    : m_hostPath(HostSystemDirectory() / name), m_windowsPath(GetSystemDirectoryPath() + name) {
  std::filesystem::create_directories(m_hostPath.parent_path());
  std::ofstream(m_hostPath, std::ios::binary) << text.contents;
}

InstalledFile::~InstalledFile() {
  std::error_code ignored;
  std::filesystem::remove(m_hostPath, ignored);
}

}  // namespace test_support
