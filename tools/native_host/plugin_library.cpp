#include "plugin_library.h"

#include <stdexcept>

namespace native_host {

PluginLibrary::PluginLibrary(const std::filesystem::path& file)
    : m_library(file),
      m_init(reinterpret_cast<FireWyrmInitFunction>(m_library.find("FireWyrm_Init"))),
      m_finit(reinterpret_cast<FireWyrmFinitFunction>(m_library.find("FireWyrm_Finit"))) {
  if (!m_init || !m_finit) throw std::runtime_error(file.u8string() + " has no FireWyrm exports");
}

}  // namespace native_host
