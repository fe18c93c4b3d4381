/*
 * Plain string searches that cut signatures and values out of a document without parsing it, so
 * the tests do not lean on the XML library they check. Skeleton uses TextsBetween to get each
 * signature's value.
 */
#include "signature_text.h"

#include <cstdint>

#include "common/base64.h"

std::vector<std::string> TextsBetween(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> found;
  // Each search resumes after the last closing text, so matches do not overlap; an opening without
  // a closing ends the list.
  for (size_t start = text.find(open); start != std::string::npos; start = text.find(open, start)) {
    start += open.size();
    const size_t end = text.find(close, start);
    if (end == std::string::npos) break;
    found.push_back(text.substr(start, end - start));
    start = end + close.size();
  }
  return found;
}

std::string Skeleton(const std::string& document) {
  // The trailing blank keeps ds:SignatureMethod and ds:SignatureValue from matching.
  const std::string open = "<ds:Signature ";
  const std::string close = "</ds:Signature>";
  std::string skeleton;
  size_t done = 0;
  for (size_t start = document.find(open); start != std::string::npos; start = document.find(open, done)) {
    const size_t end = document.find(close, start);
    if (end == std::string::npos) break;
    const std::string element = document.substr(start, end + close.size() - start);
    const std::vector<std::string> values = TextsBetween(element, "<ds:SignatureValue>", "</ds:SignatureValue>");
    skeleton += document.substr(done, start - done) + "[S " + (values.empty() ? "" : values.front()) + "]";
    done = end + close.size();
  }
  return skeleton + document.substr(done);
}

std::string DecodedBase64(const std::string& text) {
  std::vector<uint8_t> bytes;
  try {
    Base64Decode(text, bytes);
  } catch (const std::exception&) {
    return {};
  }
  return std::string(bytes.begin(), bytes.end());
}
