// Where the crypto system keeps its files: <data root>/pki/<system>/ holds
// one folder per key profile, the store of imported objects and the keys of
// pending requests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A profile folder's files.
constexpr char kKeyFile[] = "key.pem";
constexpr char kCertificateFile[] = "certificate.cer";  // PEM or DER
constexpr char kExtendedInfoFile[] = "extended_info.txt";

// The data root: the emulated machine's folder on Linux, the common
// application-data folder (C:\ProgramData) on Windows.
std::filesystem::path DataRoot();

std::filesystem::path SystemFolder();
std::filesystem::path StoreFolder();
std::filesystem::path PendingFolder();

// IsPlainProfileName tells whether the UTF-8 `name` names a folder inside
// the system folder and nothing else: no separators, no "." or "..", no
// drive colon or control characters.
bool IsPlainProfileName(std::string_view name);

// ProfileFolder answers the folder of the profile `name` (UTF-8); a name
// that is not plain throws PkiError(kPkiBadProfileName).
std::filesystem::path ProfileFolder(std::string_view name);

// The UTF-8 names of the profile folders: those holding a key.
std::vector<std::string> ProfileNames();
