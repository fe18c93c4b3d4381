// merge_registry_file ADDITIONS HIVE: sets every key and value of the
// registry file ADDITIONS in the hive file HIVE, creating it when missing and
// keeping what else it holds; HIVE is rewritten only when it changes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "registry_file.h"
#include "registry_merge.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error(file.string() + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " ADDITIONS HIVE\n";
    return 2;
  }
  const std::filesystem::path additions = argv[1];
  const std::filesystem::path hive = argv[2];
  try {
    const std::string original = std::filesystem::exists(hive) ? ReadText(hive) : std::string();
    const std::string merged = win32_standin::MergeRegistryFiles(original, ReadText(additions));
    if (merged == original && std::filesystem::exists(hive)) return 0;
    std::filesystem::create_directories(hive.parent_path());
    std::ofstream(hive, std::ios::binary) << merged;
  } catch (const std::exception& failure) {
    std::cerr << argv[0] << ": " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
