// A page's stream object as a binding hands it to the plug-in: each call is
// recorded and answered from a script at once, or left pending for the test
// to settle later through the call's Deferred.
#pragma once

#include <JSObject.h>
#include <Promise.h>
#include <variant.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/base64.h"

namespace plugin_test {

class ScriptedPageStream : public FB::JSObject {
 public:
  struct Call {
    std::string method;
    FB::VariantList args;
    FB::Deferred<FB::variant> answer;
  };

  // The next unscripted call answers `answer` at once.
  void answerNext(const FB::variant& answer) { m_script.push_back(Outcome{answer, {}}); }
  // The next unscripted call fails at once with std::runtime_error(text).
  void failNext(const std::string& text) { m_script.push_back(Outcome{std::nullopt, text}); }

  FB::Promise<FB::variant> Invoke(const std::string& method, const FB::VariantList& args) override {
    calls.push_back(Call{method, args, FB::Deferred<FB::variant>()});
    const FB::Deferred<FB::variant> answer = calls.back().answer;
    if (!m_script.empty()) {
      const Outcome outcome = m_script.front();
      m_script.pop_front();
      if (outcome.answer) {
        answer.resolve(*outcome.answer);
      } else {
        answer.reject(std::runtime_error(outcome.failure));
      }
    }
    return answer.promise();
  }

  std::vector<Call> calls;

 private:
  struct Outcome {
    std::optional<FB::variant> answer;
    std::string failure;
  };
  std::deque<Outcome> m_script;
};

inline std::string Base64Of(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// The page's answer to read: the piece as base64 and the done flag.
inline FB::variant Piece(const std::string& bytes, bool done) { return FB::VariantList{Base64Of(bytes), done}; }

}  // namespace plugin_test
