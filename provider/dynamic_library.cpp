/*
 * Holds one Windows library handle and remembers its path, so a repeated load of the same path
 * reuses the module.
 */
#include "provider/dynamic_library.h"

DynamicLibrary::~DynamicLibrary() { unload(); }

bool DynamicLibrary::load(const wchar_t* path) {
  m_lastFunction.clear();
  if (isLoaded() && m_path != boost::filesystem::path(path)) unload();
  if (*path == L'\0') return false;
  if (!isLoaded()) {
    m_module = LoadLibraryW(path);
    if (isLoaded()) m_path = path;
  }
  return isLoaded();
}

void DynamicLibrary::unload() {
  if (m_module != nullptr) FreeLibrary(m_module);
  m_module = nullptr;
  m_lastFunction.clear();
  m_path.clear();
}

FARPROC DynamicLibrary::findExport(const char* name) {
  FARPROC address = GetProcAddress(m_module, name);
  // A failed lookup leaves the previous name recorded.
  if (address != nullptr) m_lastFunction = name;
  return address;
}
