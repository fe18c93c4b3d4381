// The plug-in on the fake providers, one page instance per table row: a row
// opens the session its call needs, makes the call, and closes the session
// again, after which the fakes must hold nothing the plug-in was handed.
#pragma once

#include <variant.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "xmlsig/xml_plugin_fixture.h"

namespace sweep {

// A page call on the session of its row ("" for a call that needs none).
using PageCall = std::function<FB::variant(const std::string& sessionId)>;

// What a page call came to: its answer, or its rejection's text.
struct Outcome {
  std::optional<FB::variant> answer;
  std::string failure;
};

inline Outcome Answers(const FB::variant& answer) { return {answer, ""}; }
inline Outcome Rejects(const std::string& failure) { return {std::nullopt, failure}; }

// The text of a message in the language of the user's locale.
std::string Localized(const char* russian, const char* english);

class SweepTest : public XmlPluginTest {
 protected:
  // Gives the row a page instance of its own, on fakes reset as for a new test.
  void startRow();
  // A session of `cryptoSystem`; "" opens none and answers "".
  std::string openRowSession(const std::string& cryptoSystem);
  // Closes the row's session and fails the test for anything the plug-in
  // still holds of either fake.
  void endRow(const std::string& sessionId);

  Outcome run(const PageCall& pageCall, const std::string& sessionId);

  // Page calls for the tables: `method` with the session id before `arguments`,
  // and `method` without a session.
  PageCall onSession(const char* method, const FB::VariantList& arguments = {});
  PageCall withoutSession(const char* method, const FB::VariantList& arguments);
  // SignStreamFile on the session, with the page's stream answering `pieces`
  // in turn (the last one done); answers the list of readSigned's answers.
  PageCall signStream(bool detached, const std::vector<std::string>& pieces);

  // A small document, and the same document signed on an RSA session.
  static const std::wstring kDocument;
  std::wstring signedDocument();
};

}  // namespace sweep
