// Any messages, one a line, to a live plug-in instance behind the FireWyrm
// binding. The binding must answer in well-formed messages, and once it has
// ended every provider context and answer must have been handed back.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "firewyrm_page.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UseFakeMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    fuzz::FireWyrmPage page;
    page.create();
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
      page.deliverText(line);
      page.answerPluginRequests();
    }
  }
  fuzz::RequireNothingLeftAndReset();
  return 0;
}
