// A failure inside the stand-in that its Windows call reports as an error
// code in the thread's last error.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace win32_standin {

class Win32Error : public std::runtime_error {
 public:
  Win32Error(DWORD code, const std::string& what) : std::runtime_error(what), m_code(code) {}

  DWORD code() const { return m_code; }

 private:
  DWORD m_code;
};

}  // namespace win32_standin
