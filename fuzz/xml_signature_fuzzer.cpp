// SignXML and VerifyXML on any document: the first byte picks the crypto
// system, the rest is the document. What SignXML makes must verify.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_machine.h"
#include "plugin_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::PluginInstance& plugin = fuzz::Plugin();
  const std::string& session = plugin.session(data[0] & 1 ? "RSA" : "GOST");
  const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);

  plugin.call("VerifyXML", {session, document});
  if (const auto signedDocument = plugin.call("SignXML", {session, document})) {
    const auto verdict = plugin.call("VerifyXML", {session, *signedDocument});
    if (!verdict || verdict->convert_cast<int>() != 0) std::abort();
  }
  fuzz::ForgetCalls();
  return 0;
}
