// The plug-in library as the host uses it: loaded from the host's own
// folder and reached only through FireWyrm_Init and FireWyrm_Finit.
#pragma once

#include <firewyrm.h>

#include <filesystem>

#include "host_platform.h"

namespace native_host {

class PluginLibrary {
 public:
  // Throws std::runtime_error with the loader's reason.
  explicit PluginLibrary(const std::filesystem::path& file);

  FireWyrmInitFunction init() const { return m_init; }
  FireWyrmFinitFunction finit() const { return m_finit; }

 private:
  platform::LoadedLibrary m_library;
  FireWyrmInitFunction m_init = nullptr;
  FireWyrmFinitFunction m_finit = nullptr;
};

}  // namespace native_host
