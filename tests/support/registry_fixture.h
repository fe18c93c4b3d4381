// Registry fixtures: the hive files of a TemporaryMachine, written as .reg
// text in UTF-8.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_machine.h"

namespace test_support {

// The file in which the machine keeps the hive named `hive`
// ("HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER").
inline std::filesystem::path HiveFile(const TemporaryMachine& machine, const std::string& hive) {
  return machine.root() / "registry" / (hive + ".reg");
}

// WriteHiveFile replaces the hive's file with `text` as it stands.
inline void WriteHiveFile(const TemporaryMachine& machine, const std::string& hive, const std::string& text) {
  const std::filesystem::path file = HiveFile(machine, hive);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// WriteHive replaces the hive's file with `sections`, the [KEY] sections and
// their values, after the line that starts every registry file.
inline void WriteHive(const TemporaryMachine& machine, const std::string& hive, const std::string& sections) {
  WriteHiveFile(machine, hive, "Windows Registry Editor Version 5.00\r\n\r\n" + sections);
}

}  // namespace test_support
