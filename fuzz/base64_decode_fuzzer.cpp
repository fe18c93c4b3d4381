// Base64Decode on any text: it either throws the decoding error or gives
// bytes that encode back to the very same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ardel_exception.h"
#include "common/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  try {
    Base64Decode(text, bytes);
  } catch (const ArdelException&) {
    return 0;
  }
  std::string again;
  Base64EncodeTo(bytes.data(), static_cast<uint32_t>(bytes.size()), &again);
  // Pads may be written "=3D"; the encoder writes "=".
  std::string canonical = text;
  for (size_t at = canonical.find("=3D"); at != std::string::npos; at = canonical.find("=3D", at + 1)) {
    canonical.replace(at, 3, "=");
  }
  if (again != canonical) std::abort();
  return 0;
}
