/*
 * Loads the fuzz corpus folder into named documents and turns their names into ones GoogleTest
 * accepts, using underscores.
 */
#include "xml_corpus.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<NamedDocument> XmlFuzzSeeds() {
  std::vector<NamedDocument> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(XML_SIGNATURE_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty file is skipped, as substr(1) would throw on it; one byte gives an empty document.
    if (!input.empty()) seeds.push_back({entry.path().filename().string(), input.substr(1)});
  }
  return seeds;
}

std::string TestNameOf(const NamedDocument& document) {
  std::string name;
  for (const char c : document.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
