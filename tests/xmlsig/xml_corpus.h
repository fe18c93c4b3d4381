// Documents to run the XML layer over: the seeds of the XML signature fuzz
// target.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct NamedDocument {
  std::string name;
  std::string text;
};

inline void PrintTo(const NamedDocument& document, std::ostream* out) { *out << document.name; }

// The seeds' documents (the first byte of a seed picks the crypto system).
std::vector<NamedDocument> XmlFuzzSeeds();

// A test name made of the document's name.
std::string TestNameOf(const NamedDocument& document);
