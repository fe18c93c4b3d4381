#include "pki_openssl/openssl_tool.h"

#include <fstream>
#include <iterator>
#include <sstream>

OpenSslTool::OpenSslTool(const CryptoSystem& system) : m_engine(system.engineOption) {
  std::string pattern = (std::filesystem::temp_directory_path() / "openssl-tool-XXXXXX").string();
  m_folder = mkdtemp(pattern.data());
}

OpenSslTool::~OpenSslTool() { std::filesystem::remove_all(m_folder); }

std::string OpenSslTool::write(const std::string& name, const Bytes& bytes) const {
  std::ofstream(m_folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path(name);
}

Bytes OpenSslTool::read(const std::string& name) const {
  std::ifstream stream(m_folder / name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

bool OpenSslTool::run(const std::string& command, const std::string& arguments) const {
  return RunShell("openssl " + command + " " + m_engine + " " + arguments + " >" + Quoted(path("out")) + " 2>" +
                  Quoted(path("log")));
}

std::string OpenSslTool::output() const {
  const Bytes bytes = read("out");
  return std::string(bytes.begin(), bytes.end());
}

bool OpenSslTool::verifiesCms(const Bytes& signature, const Bytes* content, Bytes* carried) const {
  std::string arguments = "-verify -binary -noverify -inform DER -in " + Quoted(write("signature.der", signature)) +
                          " -out " + Quoted(path("carried"));
  if (content != nullptr) arguments += " -content " + Quoted(write("content", *content));
  if (!run("cms", arguments)) return false;
  if (carried != nullptr) *carried = read("carried");
  return true;
}
