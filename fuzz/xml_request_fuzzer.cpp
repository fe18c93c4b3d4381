// GetXmlRequest on any text.
#include <cstdint>
#include <string>

#include "plugin_instance.h"

// The one instance serves all inputs, and a rejected call is simply ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Plugin().call("GetXmlRequest", {std::string(reinterpret_cast<const char*>(data), size)});
  return 0;
}
