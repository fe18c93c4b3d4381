// The plug-in library as the host uses it: loaded from the host's own
// folder and reached only through FireWyrm_Init and FireWyrm_Finit.
#pragma once

#include <firewyrm.h>

#include <filesystem>
#include <memory>

namespace native_host {

// The folder of the running executable, its links resolved.
std::filesystem::path OwnFolder();

class PluginLibrary {
 public:
  // Throws std::runtime_error with the loader's reason.
  explicit PluginLibrary(const std::filesystem::path& file);

  FireWyrmInitFunction init() const { return m_init; }
  FireWyrmFinitFunction finit() const { return m_finit; }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };

  std::unique_ptr<void, Closer> m_handle;
  FireWyrmInitFunction m_init = nullptr;
  FireWyrmFinitFunction m_finit = nullptr;
};

}  // namespace native_host
