// The openssl command, the independent judge of what the libraries make,
// working on files in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>

#include "pki_openssl/demo_machine.h"
#include "pki_openssl/provider_session.h"

class OpenSslTool {
 public:
  explicit OpenSslTool(const CryptoSystem& system);
  ~OpenSslTool();
  OpenSslTool(const OpenSslTool&) = delete;
  OpenSslTool& operator=(const OpenSslTool&) = delete;

  // Write puts `bytes` into the scratch file `name` and answers its path.
  std::string write(const std::string& name, const Bytes& bytes) const;
  Bytes read(const std::string& name) const;
  std::string path(const std::string& name) const { return (m_folder / name).string(); }

  // Run runs `openssl COMMAND [engine] ARGUMENTS` with its output in the
  // scratch file "out" and its messages in "log"; true when it succeeds.
  bool run(const std::string& command, const std::string& arguments) const;
  std::string output() const;

  // VerifiesCms tells whether `openssl cms -verify` accepts `signature`
  // (DER) over `content`; for a signature that carries its content, pass
  // null and get the content it carries in `carried`.
  bool verifiesCms(const Bytes& signature, const Bytes* content, Bytes* carried = nullptr) const;

 private:
  std::filesystem::path m_folder;
  std::string m_engine;
};
