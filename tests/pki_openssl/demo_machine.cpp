#include "pki_openssl/demo_machine.h"

#include <cstdlib>
#include <stdexcept>

const CryptoSystem kGostSystem{"GOST",
                               L"zpki1.dll",
                               "-engine gost",
                               L"CN=Иванов Иван Иванович, O=ООО Демо, C=RU",
                               "GOST R 34.10-2012 (256 bit)",
                               "Demo-512",
                               "GOST R 34.10-2012 (512 bit)"};
const CryptoSystem kRsaSystem{"RSA", L"rpki1.dll", "", L"CN=Петров Пётр Петрович, O=ООО Демо, C=RU",
                              "RSA", "Demo-2", "RSA"};

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

// Key generation is slow, so the profiles are made once per process.
class ProfileTemplate {
 public:
  ProfileTemplate() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pki-profiles-XXXXXX").string();
    m_root = mkdtemp(pattern.data());
    if (!RunShell(Quoted(MAKE_DEMO_PROFILES) + " " + Quoted(m_root.string()) + " >/dev/null 2>&1")) {
      throw std::runtime_error("make-demo-profiles failed");
    }
  }
  ~ProfileTemplate() { std::filesystem::remove_all(m_root); }
  ProfileTemplate(const ProfileTemplate&) = delete;
  ProfileTemplate& operator=(const ProfileTemplate&) = delete;

  std::filesystem::path pki() const { return m_root / "pki"; }

 private:
  std::filesystem::path m_root;
};

const ProfileTemplate& Profiles() {
  static const ProfileTemplate profiles;
  return profiles;
}

}  // namespace

DemoMachine::DemoMachine() {
  std::filesystem::copy(Profiles().pki(), root() / "pki", std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(PKI_GOST_LIBRARY, m_machine.systemDirectory() / "zpki1.dll");
  std::filesystem::copy_file(PKI_RSA_LIBRARY, m_machine.systemDirectory() / "rpki1.dll");
}
