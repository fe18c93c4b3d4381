// Registry text in the form regedit exports: the line
// "Windows Registry Editor Version 5.00", then a "[KEY\PATH]" line per key
// followed by its values, one `"name"=data` line each ("@" names the default
// value). Data is "text" (REG_SZ; "\\" and "\"" escaped), dword:0000001a
// (REG_DWORD), hex:01,ff (REG_BINARY) or hex(N):.. (type N, the stored bytes);
// a long hex list may go on over lines ending in "\". Lines starting with ";"
// are comments.
//
// Windows writes these files in UTF-16LE; here they are UTF-8 so that tests
// and people can write them as plain text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "registry_key.h"

namespace win32_standin {

// A registry file that cannot be read, or text that is not in the form above.
class RegistryFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ParseRegistryFile reads `text` into a nameless root whose subkeys are the
// top keys of its sections (HKEY_LOCAL_MACHINE, ...). Sections of one key in
// any spelling add to the same key. Throws RegistryFileError naming the line;
// key deletions ("[-KEY]") and value deletions ("name"=-) are not read.
RegistryKey ParseRegistryFile(std::string_view text);

// SerialiseRegistryFile writes every key beneath the nameless `root`, in
// enumeration order, as ParseRegistryFile reads it back, with Windows' line
// ends. A REG_SZ that is not one line of text is written as hex(1).
std::string SerialiseRegistryFile(const RegistryKey& root);

}  // namespace win32_standin
