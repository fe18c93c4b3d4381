// A fresh emulated machine for one test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include "common/system_directory.h"
#endif

// TemporaryMachine makes an empty machine root and points the stand-in at
// it; the root is removed again afterwards. On Windows the machine is the
// real one (under Wine, the prefix), and this does nothing.
class TemporaryMachine {
 public:
#ifdef _WIN32
  TemporaryMachine() = default;
#else
  TemporaryMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "win32-machine-XXXXXX").string();
    m_root = mkdtemp(pattern.data());
    std::filesystem::create_directories(m_root / "C" / "Windows" / "System32");
    setenv("WIN32_STANDIN_ROOT", m_root.c_str(), 1);
  }
  ~TemporaryMachine() {
    unsetenv("WIN32_STANDIN_ROOT");
    std::filesystem::remove_all(m_root);
  }
#endif
  TemporaryMachine(const TemporaryMachine&) = delete;
  TemporaryMachine& operator=(const TemporaryMachine&) = delete;

  const std::filesystem::path& root() const { return m_root; }
#ifdef _WIN32
  std::filesystem::path systemDirectory() const { return GetSystemDirectoryPath(); }
#else
  std::filesystem::path systemDirectory() const { return m_root / "C" / "Windows" / "System32"; }
#endif

 private:
  std::filesystem::path m_root;
};
