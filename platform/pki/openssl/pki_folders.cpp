#include "platform/pki/openssl/pki_folders.h"

#include <algorithm>
#include <system_error>

#include "platform/pki/openssl/crypto_system.h"
#include "platform/pki/openssl/pki_error.h"

std::filesystem::path SystemFolder() { return DataRoot() / "pki" / crypto_system::Name(); }

std::filesystem::path StoreFolder() { return SystemFolder() / "store"; }

std::filesystem::path PendingFolder() { return SystemFolder() / "pending"; }

bool IsPlainProfileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Compared as unsigned, UTF-8 bytes such as 0xD0 pass; as a signed char that byte would be -48
    // and count as a control character.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
  });
}

std::filesystem::path ProfileFolder(std::string_view name) {
  if (!IsPlainProfileName(name)) throw PkiError(kPkiBadProfileName);
  return SystemFolder() / std::filesystem::u8path(name);
}

std::vector<std::string> ProfileNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(SystemFolder(), error)) {
    if (std::filesystem::is_regular_file(entry.path() / kKeyFile, error)) {
      names.push_back(entry.path().filename().u8string());
    }
  }
  return names;
}
