// The emulated Windows installation: a host folder that holds its drives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace win32_standin {

// MachineRoot returns the folder of the emulated machine: the environment
// variable WIN32_STANDIN_ROOT when set, else the default fixed at build time.
// It is read on every call, so a test can point the stand-in elsewhere.
std::filesystem::path MachineRoot();

// HostPath translates a Windows path to the host file it stands for. Drive
// "C:" is <root>/C; "\" and "/" both separate; ".." never climbs above the
// drive. A bare file name lies in the system directory, as the loader finds
// it there. Any other form (relative with folders, UNC) has no host path.
std::optional<std::filesystem::path> HostPath(const std::wstring& windowsPath);

// The system directory, as GetSystemDirectoryW answers it.
extern const wchar_t kSystemDirectory[];

}  // namespace win32_standin
