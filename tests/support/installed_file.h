// A file put into the machine's system directory for one test (under Wine,
// the prefix's), and removed again afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The host folder that the system directory stands for.
std::filesystem::path HostSystemDirectory();

class InstalledFile {
 public:
  struct Text {
    std::string contents;
  };

  // Copies `from` there as `name`; throws std::filesystem::filesystem_error.
  InstalledFile(const std::wstring& name, const std::filesystem::path& from);
  // Writes `text` there as `name`.
  InstalledFile(const std::wstring& name, const Text& text);
  ~InstalledFile();
  InstalledFile(const InstalledFile&) = delete;
  InstalledFile& operator=(const InstalledFile&) = delete;

  // The Windows path by which the plug-in names it.
  const std::wstring& windowsPath() const { return m_windowsPath; }

 private:
  std::filesystem::path m_hostPath;
  std::wstring m_windowsPath;
};

}  // namespace test_support
