/*
 * Runs table rows against the plug-in, each on a page instance of its own. A row goes through
 * startRow, openRowSession, run and endRow in that order. The page calls are closures built
 * beforehand, which take the session id only when run calls them, and run turns their result or
 * exception into an Outcome that can be compared.
 */
#include "sweep_fixture.h"

#include <JSAPI.h>
#include <gtest/gtest.h>

#include <exception>
#include <memory>

#include "common/message_language.h"
#include "plugin/scripted_page_stream.h"

namespace sweep {

const std::wstring SweepTest::kDocument = L"<doc><item>значение</item></doc>";

std::string Localized(const char* russian, const char* english) { return IsRussianLocale() ? russian : english; }

void SweepTest::startRow() {
  // endRow judged the last row; its page goes before the fakes are reset.
  api.reset();
  plugin.reset();
  // Running the base SetUp again within one test gives the next row its new page and reset fakes.
  XmlPluginTest::SetUp();
}

std::string SweepTest::openRowSession(const std::string& cryptoSystem) {
  return cryptoSystem.empty() ? std::string() : openSession(cryptoSystem);
}

void SweepTest::endRow(const std::string& sessionId) {
  if (!sessionId.empty()) {
    EXPECT_EQ(run(onSession("CloseSession"), sessionId).failure, "");
  }
  // The fakes are asked only after the session is closed, because an open one still holds provider
  // resources.
  EXPECT_EQ(Gost().problems(), "");
  EXPECT_EQ(Rsa().problems(), "");
}

Outcome SweepTest::run(const PageCall& pageCall, const std::string& sessionId) {
  try {
    return Answers(pageCall(sessionId));
  } catch (const std::exception& failure) {
    return Rejects(failure.what());
  }
}

PageCall SweepTest::onSession(const char* method, const FB::VariantList& arguments) {
  // The arguments are copied, as the caller's list is often a temporary that is gone before the
  // row runs.
  return [this, method, arguments](const std::string& sessionId) {
    FB::VariantList all{sessionId};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return call(method, all);
  };
}

PageCall SweepTest::withoutSession(const char* method, const FB::VariantList& arguments) {
  return [this, method, arguments](const std::string&) { return call(method, arguments); };
}

PageCall SweepTest::signStream(bool detached, const std::vector<std::string>& pieces) {
  return [this, detached, pieces](const std::string& sessionId) {
    const auto page = std::make_shared<plugin_test::ScriptedPageStream>();
    const FB::JSAPIPtr stream =
        call("SignStreamFile", {sessionId, FB::variant(page), detached}).convert_cast<FB::JSAPIPtr>();
    // As a binding hands it to the page; the stream lets itself go when it
    // finishes or fails.
    plugin->getHost()->retainJSAPIPtr(stream);
    FB::VariantList answers;
    for (size_t i = 0; i < pieces.size(); ++i) {
      // The page's piece is lined up before the read that consumes it. Of {"ab", "cd"}, only "cd"
      // is marked done.
      page->answerNext(plugin_test::Piece(pieces[i], i + 1 == pieces.size()));
      answers.push_back(stream->Invoke("readSigned", {65536u}).value());
    }
    return FB::variant(answers);
  };
}

std::wstring SweepTest::signedDocument() {
  const std::string sessionId = openSession("RSA");
  const std::wstring document = call("SignXML", {sessionId, kDocument}).convert_cast<std::wstring>();
  // The session is closed here because no endRow will do it for this helper.
  call("CloseSession", {sessionId});
  return document;
}

}  // namespace sweep
