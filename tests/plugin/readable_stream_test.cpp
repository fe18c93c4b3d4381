/*
 * Signs data that a scripted page hands over piece by piece. A test queues the page's answer,
 * calls readSigned, and the stream asks the page, passes the piece to the fake provider and
 * answers with that step's output and a done flag. start opens a session and a stream retained by
 * the host; endStreamAndSession drops the stream before closing the session, since the stream
 * keeps the session alive. The fake labels its outputs with function and count, so an expected
 * answer tells which provider calls were made.
 */
#include <JSExceptions.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/message_language.h"
#include "firebreath/variant_printer.h"
#include "plugin_fixture.h"
#include "support/expect_failure.h"
#include "scripted_page_stream.h"

namespace {

using plugin_test::Base64Of;
using plugin_test::Piece;

// The language is looked up at each call, so an expected text follows the locale in force when the
// test asks for it.
std::string Localized(const char* russian, const char* english) { return IsRussianLocale() ? russian : english; }

std::string BadParameter() { return Localized("Неверный параметер", "Bad parameter"); }

// A step without output is answered with an empty text, not left out, so an answer always has two
// values.
FB::VariantList Answer(const std::string& bytes, bool done) {
  return {bytes.empty() ? std::string() : Base64Of(bytes), done};
}

// A stream on a new GOST session, handed to the page as a binding hands it:
// retained by the host.
class ReadableStreamTest : public PluginTest {
 protected:
  // The stream holds its session, whose context must be closed by the checks.
  void TearDown() override {
    stream.reset();
    PluginTest::TearDown();
  }

  void start(bool detached = false) {
    sessionId = openSession();
    stream = call("SignStreamFile", {sessionId, FB::variant(page), detached}).convert_cast<FB::JSAPIPtr>();
    host()->retainJSAPIPtr(stream);
  }

  // Drops the stream and closes its session, whose context closes with it;
  // then a signature left unfinished can be told from one that ended, and
  // the fake is made new for the next stream.
  void endStreamAndSession(uint32_t unfinishedSignatures = 0) {
    stream.reset();
    call("CloseSession", {sessionId});
    // Both counts are read before the reset, which starts the fake over and with it the numbers in
    // its output labels.
    EXPECT_EQ(Gost().openContexts(), 0u);
    EXPECT_EQ(Gost().openStreams(), unfinishedSignatures);
    Gost().reset();
  }

  // The promise may still be pending or already rejected; nothing is thrown until value() is
  // called.
  FB::Promise<FB::variant> readSigned(unsigned int size = 65536) { return stream->Invoke("readSigned", {size}); }

  // readSigned with the page answering `answer` at once.
  FB::VariantList readAnswering(const FB::variant& answer) {
    // The answer is queued first because the page is asked during readSigned; without one the
    // promise would stay pending.
    page->answerNext(answer);
    return readSigned().value().convert_cast<FB::VariantList>();
  }
  std::string failureAnswering(const FB::variant& answer) {
    page->answerNext(answer);
    return failureOfRead();
  }
  std::string failureOfRead() {
    return FailureText([&] { readSigned().value(); });
  }

  // This goes through plugin, so neither it nor retained() can be used once a test has dropped the
  // plug-in.
  FB::BrowserHostPtr host() const { return plugin->getHost(); }
  bool retained() const { return host()->retainCount(stream) == 1; }

  // One page serves all the streams of a test, so its recorded calls add up across several starts.
  std::shared_ptr<plugin_test::ScriptedPageStream> page = std::make_shared<plugin_test::ScriptedPageStream>();
  std::string sessionId;
  FB::JSAPIPtr stream;
};

// Attached, the first piece goes in with the Init call, which gives no output; later pieces go
// through Update, and the last answer joins the outputs of Update and Final. Detached, Init gives
// output before any data, every piece goes through Update without output, and Final closes. Hence
// "abc" in one piece yields only Final's output attached, but Init's and Final's detached.
TEST_F(ReadableStreamTest, EveryAnswerCarriesThatStepsOutput) {
  const struct {
    bool detached;
    std::vector<FB::VariantList> answers;  // to the pieces "a", "b", "c" (the last done)
    FB::VariantList wholeInOne;            // to the one piece "abc", done
  } modes[] = {
      {false,
       {Answer("", false), Answer("VCERT_CmsStrAttSignUpdateMem#1", false),
        Answer("VCERT_CmsStrAttSignUpdateMem#2VCERT_CmsStrAttSignFinalMem#1", true)},
       Answer("VCERT_CmsStrAttSignFinalMem#1", true)},
      {true,
       {Answer("VCERT_CmsStrDetSignInitMem#1", false), Answer("", false), Answer("VCERT_CmsStrDetSignFinalMem#1", true)},
       Answer("VCERT_CmsStrDetSignInitMem#1VCERT_CmsStrDetSignFinalMem#1", true)},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.detached ? "detached" : "attached");
    const char* firstStep = mode.detached ? "VCERT_CmsStrDetSignUpdateMem" : "VCERT_CmsStrAttSignInitMem";
    start(mode.detached);
    EXPECT_EQ(readAnswering(Piece("a", false)), mode.answers[0]);
    EXPECT_EQ(readAnswering(Piece("b", false)), mode.answers[1]);
    EXPECT_EQ(readAnswering(Piece("c", true)), mode.answers[2]);
    // Attached, Init is called once and keeps "a"; detached, this is the Update call, whose latest
    // input is "c".
    EXPECT_EQ(Gost().lastInput(firstStep), mode.detached ? "c" : "a");
    // The space after the number keeps a longer one, such as 0x80, from matching.
    EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), firstStep), mode.detached ? "flags=0x8 " : "flags=0x20008 "));
    endStreamAndSession();

    start(mode.detached);
    EXPECT_EQ(readAnswering(Piece("abc", true)), mode.wholeInOne);
    EXPECT_EQ(Gost().lastInput(firstStep), "abc");
    endStreamAndSession();
  }
}

TEST_F(ReadableStreamTest, StatesFollowThePagesAnswers) {
  const std::string bad = BadParameter();
  const std::string decoding = Localized("Ошибка раскодирования", "Decoding error");
  // The last column counts signatures the provider was left with: 1 where "a" had started one
  // before the bad answer, 0 where the first answer was already refused. All answers but the last
  // must succeed, and each row needs at least one.
  const struct {
    const char* what;
    std::vector<FB::variant> answers;
    std::string failure;  // of the last answer; empty when every answer signs
    uint32_t unfinishedSignatures;
  } rows[] = {
      {"data until done", {Piece("a", false), Piece("b", false), Piece("c", true)}, "", 0},
      {"data and done at once", {Piece("abc", true)}, "", 0},
      {"an empty piece closes a started signature", {Piece("a", false), Piece("", true)}, "", 0},
      {"a third value is ignored", {FB::VariantList{Base64Of("abc"), true, "more"}}, "", 0},
      {"an empty piece cannot close a signature never started", {Piece("", true)}, bad, 0},
      {"an empty piece without done, new", {Piece("", false)}, bad, 0},
      {"an empty piece without done, signing", {Piece("a", false), Piece("", false)}, bad, 1},
      {"not a list", {FB::variant(Base64Of("abc"))}, bad, 0},
      {"a list of one value", {Piece("a", false), FB::VariantList{Base64Of("abc")}}, bad, 1},
      {"a piece that is not strict base64", {FB::VariantList{"YWJ j", false}}, decoding, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    start();
    for (size_t i = 0; i + 1 < row.answers.size(); ++i) {
      EXPECT_EQ(readAnswering(row.answers[i]).at(1), FB::variant(false));
      EXPECT_TRUE(retained());
    }
    if (row.failure.empty()) {
      EXPECT_EQ(readAnswering(row.answers.back()).at(1), FB::variant(true));
    } else {
      EXPECT_EQ(failureAnswering(row.answers.back()), row.failure);
    }
    // The host lets go of the stream after a refused answer just as after a finished signature.
    EXPECT_FALSE(retained());
    // A weak pointer shows whether something besides the test, such as a callback, still holds the
    // stream after it is dropped.
    const std::weak_ptr<FB::JSAPI> watch = stream;
    endStreamAndSession(row.unfinishedSignatures);
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(ReadableStreamTest, ReadIsAskedForTheSizeGiven) {
  start();
  page->answerNext(Piece("a", false));
  // The two sizes are the ends of the unsigned 32-bit range, and both must reach the page
  // unchanged; treated as signed, the larger would arrive as -1.
  readSigned(0).value();
  page->answerNext(Piece("b", true));
  readSigned(4294967295u).value();
  ASSERT_EQ(page->calls.size(), 2u);
  EXPECT_EQ(page->calls[0].method, "read");
  EXPECT_EQ(page->calls[0].args, (FB::VariantList{0u}));
  EXPECT_EQ(page->calls[1].args, (FB::VariantList{4294967295u}));
}

TEST_F(ReadableStreamTest, FailedReadLeavesTheStreamWhereItWas) {
  start();
  EXPECT_EQ(readAnswering(Piece("a", false)), Answer("", false));
  // A read the page itself rejects is not a bad answer: the stream stays retained and can be read
  // again.
  page->failNext("the page lost its file");
  EXPECT_EQ(failureOfRead(), "the page lost its file");
  EXPECT_TRUE(retained());

  // The next answer comes later, and goes on after the first piece.
  const FB::Promise<FB::variant> later = readSigned();
  EXPECT_TRUE(later.isPending());
  // Nothing was queued, so the read waits until the recorded call is resolved by hand. The single
  // Init call checked below proves that "b" continued the signature and did not start a new one.
  page->calls.back().answer.resolve(Piece("b", true));
  EXPECT_EQ(later.value(), FB::variant(Answer("VCERT_CmsStrAttSignUpdateMem#1VCERT_CmsStrAttSignFinalMem#1", true)));
  EXPECT_EQ(CallsOf(Gost(), "VCERT_CmsStrAttSignInitMem").size(), 1u);
  EXPECT_FALSE(retained());
}

TEST_F(ReadableStreamTest, ProviderRefusalEndsTheStream) {
  start();
  readAnswering(Piece("a", false));
  // The first piece has already passed through Init, so the refusal strikes the second piece, in
  // the middle of a signature.
  Gost().setResult("VCERT_CmsStrAttSignUpdateMem", 0xE0000001);
  EXPECT_EQ(failureAnswering(Piece("b", false)), "Fake provider error 0xE0000001 ( 0xe0000001" +
                                                     Localized(" ). Функция: ", " ). Function: ") +
                                                     "VCERT_CmsStrAttSignUpdateMem");
  EXPECT_FALSE(retained());
}

TEST_F(ReadableStreamTest, EndedStreamRefusesFurtherReads) {
  for (const FB::variant& last : {Piece("abc", true), Piece("", true)}) {  // finished, failed
    start();
    page->answerNext(last);
    // The outcome is dropped on purpose: for the empty piece this read is rejected, which throws
    // only when value() is called.
    readSigned();
    const size_t pageCalls = page->calls.size();
    Gost().clearCallLog();
    page->answerNext(Piece("more", true));
    EXPECT_EQ(failureOfRead(), BadParameter());
    // The refusal comes before anything is asked: the page sees no new call, and the provider's
    // log stays empty.
    EXPECT_EQ(page->calls.size(), pageCalls);
    EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
    endStreamAndSession();
  }
}

TEST_F(ReadableStreamTest, SessionLivesAsLongAsTheStream) {
  start();
  readAnswering(Piece("a", false));
  // Closing succeeds although the stream still uses the session; the context is closed only when
  // the stream goes, as the last check shows.
  EXPECT_EQ(call("CloseSession", {sessionId}), FB::variant(true));
  // The plug-in goes too, and its host lets go of every object.
  api.reset();
  plugin.reset();
  EXPECT_EQ(Gost().openContexts(), 1u);

  page->answerNext(Piece("b", true));
  EXPECT_EQ(stream->Invoke("readSigned", {1u}).value(),
            FB::variant(Answer("VCERT_CmsStrAttSignUpdateMem#1VCERT_CmsStrAttSignFinalMem#1", true)));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsStrAttSignUpdateMem"), "b");

  const std::weak_ptr<FB::JSAPI> watch = stream;
  stream.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Gost().openContexts(), 0u);
}

TEST_F(ReadableStreamTest, AnswerForAStreamThatIsGoneOnlyFails) {
  start();
  const FB::Promise<FB::variant> pending = readSigned();
  const std::weak_ptr<FB::JSAPI> watch = stream;
  stream.reset();
  // The test and the host both give up the stream while a read is pending. It has to expire at
  // once, so the waiting read must not keep it alive.
  host()->releaseAllJSAPIPtrs();
  ASSERT_TRUE(watch.expired());

  Gost().clearCallLog();
  // The late piece must not reach the provider; the waiting promise fails with object_invalidated
  // instead.
  page->calls.back().answer.resolve(Piece("late", true));
  EXPECT_THROW(pending.value(), FB::object_invalidated);
  EXPECT_EQ(Gost().callLog(), std::vector<std::string>());
}

TEST_F(ReadableStreamTest, PageArgumentsAreChecked) {
  const std::string id = openSession();
  EXPECT_EQ(failureOf("SignStreamFile", {"no such id", FB::variant(page), false}),
            Localized("ID сессии не найдено ", "Session ID is not found"));
  EXPECT_EQ(failureOf("SignStreamFile", {id, "a page object", false}),
            "Invalid argument conversion from std::string to FB::JSObjectPtr at index 2");
  start();
  // A wrong argument from the caller is refused before the page is asked and leaves the stream
  // usable, unlike a bad answer from the page, which ends it.
  EXPECT_EQ(FailureText([&] { stream->Invoke("readSigned", {FB::variant(FB::VariantList{})}).value(); }),
            "Invalid argument conversion from FB::VariantList to unsigned int at index 1");
  EXPECT_TRUE(page->calls.empty());
  EXPECT_TRUE(retained());
}

}  // namespace
