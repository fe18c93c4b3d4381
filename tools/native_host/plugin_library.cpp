/*
 * Finds the host's folder and loads the plug-in library, taking its two entry points once and
 * closing it with the object. The function pointers are valid only while the PluginLibrary lives.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace native_host {

namespace {

std::string LoaderError() {
  const char* reason = dlerror();
  // dlerror may answer null, from which no std::string can be made.
  return reason ? reason : "unknown reason";
}

}  // namespace

std::filesystem::path OwnFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

void PluginLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

PluginLibrary::PluginLibrary(const std::filesystem::path& file)
    : m_handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  // RTLD_NOW resolves the library's functions at load, so a missing one is reported here.
  if (!m_handle) throw std::runtime_error("cannot load the plug-in library: " + LoaderError());
  // dlsym gives object pointers; the library's exports are functions.
  m_init = reinterpret_cast<FireWyrmInitFunction>(dlsym(m_handle.get(), "FireWyrm_Init"));
  m_finit = reinterpret_cast<FireWyrmFinitFunction>(dlsym(m_handle.get(), "FireWyrm_Finit"));
  if (!m_init || !m_finit) throw std::runtime_error(file.string() + " has no FireWyrm exports");
}

}  // namespace native_host
