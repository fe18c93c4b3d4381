// The local-machine hive of the stand-in's current machine, written whole by
// tests as .reg text (Linux only: under Wine the machine is the prefix's).
#pragma once

#ifndef _WIN32

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crypto_providers.h"

namespace test_support {

// The hive file of the machine WIN32_STANDIN_ROOT names, else the build's.
std::filesystem::path LocalMachineHiveFile();

// WriteLocalMachineHive makes `sections`, [KEY] sections and their values,
// the whole hive.
void WriteLocalMachineHive(const std::string& sections);

// The sections that register `providers` (platform/win32/README.md).
std::string CryptoProviderSections(const std::vector<CryptoProvider>& providers);

// A Windows installation, in the registry values the stand-in reads
// (platform/win32/README.md).
struct WindowsDescription {
  uint32_t major = 10;
  uint32_t minor = 0;
  const char* productType = "WinNT";  // "ServerNT", "LanmanNT"; null for none
  uint32_t servicePack = 0;           // major * 256 + minor
  const char* architecture = "AMD64";  // PROCESSOR_ARCHITECTURE; null for none
  bool workstationService = true;      // false: installed but disabled
};

// The sections that describe `windows`.
std::string WindowsSections(const WindowsDescription& windows);

}  // namespace test_support

#endif
