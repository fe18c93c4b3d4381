/*
 * Loads and saves a registry hive as one text file under the machine's root. In the file the hive
 * is a top-level key beneath a nameless root; LoadHive takes it out of that root and SaveHive
 * wraps it again. Failures surface as RegistryFileError with the file's path in the message.
 */
#include "registry.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "machine.h"
#include "unicode_text.h"

namespace win32_standin {

namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(stream), {});
  // Checked after reading: a stream that failed to open just yields no characters, and would
  // otherwise pass for an empty file.
  if (!stream.is_open() || stream.bad()) throw RegistryFileError(file.string() + ": cannot be read");
  return text;
}

}  // namespace

const wchar_t* HiveName(Hive hive) {
  return hive == Hive::LocalMachine ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

std::filesystem::path HiveFile(Hive hive) {
  return MachineRoot() / "registry" / (WideToUtf8(HiveName(hive)) + ".reg");
}

RegistryKey LoadHive(Hive hive) {
  const std::filesystem::path file = HiveFile(hive);
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(file, error).type();
  // A missing file means an empty hive. Other status failures fall through to the next check and
  // throw, so an unreadable hive isn't mistaken for an empty one.
  if (type == std::filesystem::file_type::not_found) return RegistryKey(HiveName(hive));
  if (type != std::filesystem::file_type::regular) throw RegistryFileError(file.string() + ": not a file");
  const std::string text = ReadFile(file);
  RegistryKey root;
  try {
    root = ParseRegistryFile(text);
  } catch (const RegistryFileError& parseError) {
    throw RegistryFileError(file.string() + ": " + parseError.what());
  }
  for (const RegistryKey& key : root.subkeys()) {
    if (!RegistryNamesEqual(key.name(), HiveName(hive))) {
      throw RegistryFileError(file.string() + ": holds keys of " + WideToUtf8(key.name()));
    }
  }
  return root.subkeys().empty() ? RegistryKey(HiveName(hive)) : root.subkeys().front();
}

void SaveHive(Hive hive, const RegistryKey& root) {
  const std::filesystem::path file = HiveFile(hive);
  std::filesystem::path partial = file;
  partial += ".partial";
  RegistryKey tree;
  // The root must bear the hive's own name, or LoadHive will reject the saved file.
  tree.createKey(root.name()) = root;
  std::error_code error;
  // An error here is not examined; if the folder is missing, the write below fails and throws.
  std::filesystem::create_directories(file.parent_path(), error);
  {
    std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
    stream << SerialiseRegistryFile(tree);
    if (!stream.flush()) throw RegistryFileError(partial.string() + ": cannot be written");
  }
  // The new text replaces the old file only once it is fully written and its stream closed, so a
  // failed write leaves the previous hive intact.
  std::filesystem::rename(partial, file, error);
  if (error) throw RegistryFileError(file.string() + ": cannot be replaced");
}

}  // namespace win32_standin
