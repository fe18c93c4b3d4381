// One enveloped XML signature made or checked by direct calls into xmlsig/,
// on the build's machine and its profile "My", for bench/xml_signature.mjs:
//
//   xml_signature_file sign SYSTEM IN OUT    writes the signed document
//   xml_signature_file verify SYSTEM IN      fails unless every check is 0
//
// The document arrives as UTF-8 text, as the page method gets it through
// the host; only the signing or checking call is timed. Prints {"seconds": S}.
#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/system_directory.h"
#include "common/text_conversion.h"
#include "provider/crypto_system_library.h"
#include "provider/session_value.h"
#include "xmlsig/xml_signer.h"
#include "xmlsig/xml_verifier.h"

namespace {

std::string ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Operation>
double SecondsOf(Operation operation) {
  const auto start = std::chrono::steady_clock::now();
  operation();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Sign(sessionValue& session, const xml_signature::DocumentText& document, const std::string& outFile) {
  std::string signedDocument;
  const double seconds = SecondsOf([&] { signedDocument = xml_signature::SignXmlDocument(session, document); });
  std::ofstream out(outFile, std::ios::binary);
  if (!(out << signedDocument)) throw std::runtime_error("cannot write " + outFile);
  return seconds;
}

double Verify(sessionValue& session, const xml_signature::DocumentText& document) {
  std::vector<xml_signature::XmlSignatureCheck> checks;
  const double seconds = SecondsOf([&] { checks = xml_signature::VerifyXmlDocument(session, document); });
  for (const auto& check : checks) {
    if (check.error != 0) throw std::runtime_error("a signature did not verify: " + WideToUtf8(check.message));
  }
  if (checks.empty()) throw std::runtime_error("no signature was checked");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (!((command == "sign" && argc == 5) || (command == "verify" && argc == 4))) {
    std::cerr << "usage: xml_signature_file sign SYSTEM IN OUT | verify SYSTEM IN\n";
    return 2;
  }
  try {
    SetLibraryDirectory(GetSystemDirectoryPath());
    sessionValue session(argv[2], "My");
    const std::string text = ReadWhole(argv[3]);
    const xml_signature::DocumentText document(text);
    const double seconds = command == "sign" ? Sign(session, document, argv[4]) : Verify(session, document);
    std::cout << "{\"seconds\": " << seconds << "}\n";
  } catch (const std::exception& failure) {
    std::cerr << "xml_signature_file: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
