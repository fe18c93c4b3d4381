// The page's answers to `read` in streamed signing: each input line is one
// answer (JSON, or else the line as a text). The first byte picks detached
// or attached signing. Once the binding ends, every provider context and
// answer must have been handed back.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "firewyrm/page_messages.h"
#include "firewyrm_page.h"
#include "fuzz_machine.h"

namespace {

Json::Value ReadAnswer(const std::string& line) {
  Json::Value answer(Json::objectValue);
  if (!firewyrm_test::ParseStrictly(line, answer["value"])) answer["value"] = line;
  return answer;
}

Json::Value Args(std::initializer_list<Json::Value> values) {
  Json::Value args(Json::arrayValue);
  for (const Json::Value& value : values) args.append(value);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UseFakeMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  {
    fuzz::FireWyrmPage page;
    const std::int64_t root = page.create();
    const Json::Value session = page.invoke(root, "InitSession", Args({"GOST", ""}))["value"];
    Json::Value pageStream(Json::objectValue);
    pageStream["$ref"] = "page";
    pageStream["id"] = 1;
    const Json::Value stream = page.invoke(root, "SignStreamFile", Args({session, pageStream, (data[0] & 1) != 0}))["value"];
    if (!stream["id"].isInt64()) std::abort();

    std::istringstream lines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string line;
    page.answerPage = [&lines, &line](const Json::Value& request) {
      if (request["cmd"] != "invoke" || request["name"] != "read") return Json::Value(Json::objectValue);
      return ReadAnswer(std::getline(lines, line) ? line : R"(["", true])");
    };
    for (int read = 0; read < 64 && lines; ++read) {
      page.invoke(stream["id"].asInt64(), "readSigned", Args({4096}));
    }
  }
  fuzz::RequireNothingLeftAndReset();
  return 0;
}
