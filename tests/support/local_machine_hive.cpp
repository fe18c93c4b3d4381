/*
 * Builds registry text from plain descriptions and writes it as the machine's local-machine hive.
 * The section builders only return strings, made by nesting Dword or Hex in Value and Value in
 * Section. A caller joins the sections it wants and passes them to WriteLocalMachineHive in one
 * call, since each write replaces the file.
 */
#include "support/local_machine_hive.h"

#ifndef _WIN32

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/text_conversion.h"

namespace test_support {

namespace {

// Eight hex digits, zero-padded: 10 becomes dword:0000000a, 14 characters that fit the buffer with
// their terminator.
std::string Dword(uint32_t number) {
  char text[20];
  std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(number));
  return text;
}

// Bytes 0x01, 0xAB become hex:01,ab; no bytes leave just hex:, an empty value.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text = "hex:";
  for (size_t i = 0; i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(bytes[i]));
    text += (i == 0 ? "" : ",") + std::string(byte);
  }
  return text;
}

std::string Section(const std::string& key, const std::string& values) {
  return "[HKEY_LOCAL_MACHINE\\" + key + "]\r\n" + values + "\r\n";
}

// Nothing is escaped here: `data` must already be in .reg form, so callers put the quotes around
// string data themselves.
std::string Value(const std::string& name, const std::string& data) { return "\"" + name + "\"=" + data + "\r\n"; }

}  // namespace

std::filesystem::path LocalMachineHiveFile() {
  const char* root = std::getenv("WIN32_STANDIN_ROOT");
  return std::filesystem::path(root && *root ? root : WIN32_STANDIN_DEFAULT_ROOT) / "registry" /
         "HKEY_LOCAL_MACHINE.reg";
}

void WriteLocalMachineHive(const std::string& sections) {
  const std::filesystem::path hive = LocalMachineHiveFile();
  std::filesystem::create_directories(hive.parent_path());
  std::ofstream(hive, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n" << sections;
}

std::string CryptoProviderSections(const std::vector<CryptoProvider>& providers) {
  std::string sections;
  for (const CryptoProvider& provider : providers) {
    std::string values = Value("Type", Dword(provider.type));
    // A provider without this parameter gets no such value at all, rather than an empty one.
    if (provider.versionParameter) values += Value("Parameter 138", Hex(*provider.versionParameter));
    sections += Section("SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider\\" + WideToUtf8(provider.name), values);
  }
  return sections;
}

std::string WindowsSections(const WindowsDescription& windows) {
  std::string sections = Section("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                 Value("CurrentMajorVersionNumber", Dword(windows.major)) +
                                     Value("CurrentMinorVersionNumber", Dword(windows.minor)));
  // The service pack's major number sits in the high byte, so service pack 1 is 256, written
  // dword:00000100.
  sections += Section("SYSTEM\\CurrentControlSet\\Control\\Windows", Value("CSDVersion", Dword(windows.servicePack)));
  if (windows.productType) {
    sections += Section("SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                        Value("ProductType", "\"" + std::string(windows.productType) + "\""));
  }
  if (windows.architecture) {
    sections += Section("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                        Value("PROCESSOR_ARCHITECTURE", "\"" + std::string(windows.architecture) + "\""));
  }
  // Start 2 is automatic start and 4 is disabled; the section is written either way.
  sections += Section("SYSTEM\\CurrentControlSet\\Services\\LanmanWorkstation",
                      Value("Start", Dword(windows.workstationService ? 2 : 4)));
  return sections;
}

}  // namespace test_support

#endif
