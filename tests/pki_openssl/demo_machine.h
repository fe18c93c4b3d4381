// A fresh emulated machine for each test, with both OpenSSL provider
// libraries in its system directory and the demo profiles of
// tools/make-demo-profiles (made once per process, then copied).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "support/temporary_machine.h"

// What a test needs to know of one crypto system and its demo profiles.
struct CryptoSystem {
  const char* name;             // the folder under <root>/pki
  const wchar_t* library;       // the library's file name
  const char* engineOption;     // what `openssl` needs for its keys
  const wchar_t* mySubject;     // the subject of profile "My"
  const char* myKeyAlgorithm;   // the key-algorithm text of profile "My"
  const char* secondProfile;    // the other demo profile
  const char* secondKeyAlgorithm;
};

extern const CryptoSystem kGostSystem;
extern const CryptoSystem kRsaSystem;

inline void PrintTo(const CryptoSystem& system, std::ostream* out) { *out << system.name; }

class DemoMachine {
 public:
  DemoMachine();

  const std::filesystem::path& root() const { return m_machine.root(); }
  std::filesystem::path systemFolder(const CryptoSystem& system) const { return root() / "pki" / system.name; }
  std::filesystem::path profileFolder(const CryptoSystem& system, const std::string& profile) const {
    return systemFolder(system) / profile;
  }

 private:
  TemporaryMachine m_machine;
};

// RunShell runs `command` with sh; true when it exits with 0.
bool RunShell(const std::string& command);

// Quoted makes `text` one word for sh.
std::string Quoted(const std::string& text);
