// DynamicLibrary: the holder of at most one loaded library.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <string>

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // load makes the holder hold the library at `path`. A held library of
  // another path is unloaded first; the same path keeps its module. False
  // when the holder then holds nothing (the path is empty or the load failed).
  bool load(const wchar_t* path);
  void unload();
  bool isLoaded() const { return m_module != nullptr; }

  // findExport looks `name` up in the held module, anew at every call. When it
  // is there, the name becomes the holder's record of the export called last.
  FARPROC findExport(const char* name);

  // The name recorded by the last export found through this holder.
  const char* lastFunction() const { return m_lastFunction.c_str(); }

 private:
  HMODULE m_module = nullptr;
  boost::filesystem::path m_path;
  std::string m_lastFunction;
};
