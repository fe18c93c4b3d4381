// The machine's registry: two hives, each a registry file in the machine
// root, <root>/registry/HKEY_LOCAL_MACHINE.reg and HKEY_CURRENT_USER.reg.
// Every query reads its file afresh, so a test may change the files between
// calls; a missing file is an empty hive.
#pragma once

#include <filesystem>

#include "registry_file.h"
#include "registry_key.h"

namespace win32_standin {

enum class Hive { LocalMachine, CurrentUser };

// The name of the hive's root key, as its file's sections begin.
const wchar_t* HiveName(Hive hive);

// The host file holding the hive.
std::filesystem::path HiveFile(Hive hive);

// LoadHive reads the hive's file into its root key, named as the hive. Throws
// RegistryFileError when the file cannot be read, is malformed, or holds keys
// of another root.
RegistryKey LoadHive(Hive hive);

// SaveHive replaces the hive's file with `root`, the hive's root key, writing
// a new file beside it first so that a reader never sees half a hive. Throws
// RegistryFileError when it cannot be written.
void SaveHive(Hive hive, const RegistryKey& root);

}  // namespace win32_standin
