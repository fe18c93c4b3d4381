// The plug-in on the fake provider, with the test as the browser: only the
// three NPAPI exports and the tables they exchange. Answers are promise
// objects whose `then` functions run on the browser's thread; the page's
// arrays arrive as lists and the page's promises are awaited.
#include <gtest/gtest.h>
#include <npapi_exports.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "common/message_language.h"
#include "common/text_conversion.h"
#include "fake_browser.h"
#include "plugin/key_date_text.h"
#include "plugin/scripted_page_stream.h"
#include "support/fake_provider_environment.h"
#include "support/user_language.h"

namespace {

using npapi_test::Identifier;
using npapi_test::Outcome;
using test_support::FakeCertificate;
using test_support::Language;

// The variant borrows the string's characters instead of copying them, so `text` must outlive
// every use of it. It must not go to releasevariantvalue, which would free memory that belongs to
// the std::string.
NPVariant Text(const std::string& text) {
  NPVariant variant{};
  variant.type = NPVariantType_String;
  variant.value.stringValue = NPString{text.c_str(), static_cast<uint32_t>(text.size())};
  return variant;
}

// No reference is added: the one the caller holds passes to the variant, and a later
// releasevariantvalue gives it up.
NPVariant Object(NPObject* object) {
  NPVariant variant{};
  variant.type = NPVariantType_Object;
  variant.value.objectValue = object;
  return variant;
}

NPVariant Boolean(bool value) {
  NPVariant variant{};
  variant.type = NPVariantType_Bool;
  variant.value.boolValue = value;
  return variant;
}

NPVariant Number(int32_t value) {
  NPVariant variant{};
  variant.type = NPVariantType_Int32;
  variant.value.intValue = value;
  return variant;
}

std::string Localized(const char* russian, const char* english) { return IsRussianLocale() ? russian : english; }

// The page's answer to read, as a page array: the piece as base64 and the done flag.
NPVariant PieceArray(const std::string& bytes, bool done) {
  const std::string text = bytes.empty() ? std::string() : plugin_test::Base64Of(bytes);
  return Object(npapi_test::NewPageArray({Text(text), Boolean(done)}));
}

// An answer of readSigned as the page's array is written out.
std::string SignedAnswer(const std::string& bytes, bool done) {
  return R"([")" + (bytes.empty() ? std::string() : plugin_test::Base64Of(bytes)) + R"(",)" +
         (done ? "true" : "false") + "]";
}

struct Settled {
  Outcome resolved;
  Outcome rejected;
};

class NpapiBindingTest : public FakeProviderTest {
 protected:
  void SetUp() override {
    FakeProviderTest::SetUp();
    browser = npapi_test::BrowserFunctions();
    plugin.size = sizeof(plugin);
#ifdef _WIN32
    ASSERT_EQ(NP_GetEntryPoints(&plugin), NPERR_NO_ERROR);
    ASSERT_EQ(NP_Initialize(&browser), NPERR_NO_ERROR);
#else
    ASSERT_EQ(NP_Initialize(&browser, &plugin), NPERR_NO_ERROR);
#endif
    char mimeType[] = "application/x-velkbrowserplugin";
    ASSERT_EQ(plugin.newp(mimeType, &npp, 1, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    ASSERT_EQ(plugin.getvalue(&npp, NPPVpluginScriptableNPObject, &root), NPERR_NO_ERROR);
    ASSERT_NE(root, nullptr);
  }

  void TearDown() override {
    for (Settled& settled : outcomes) {
      for (Outcome* outcome : {&settled.resolved, &settled.rejected}) {
        if (outcome->object) browser.releaseobject(outcome->object);
      }
    }
    if (pageStream) browser.releaseobject(pageStream);
    if (root) browser.releaseobject(root);
    EXPECT_EQ(plugin.destroy(&npp, nullptr), NPERR_NO_ERROR);
    npapi_test::RunPending();
    EXPECT_EQ(npapi_test::LiveObjects(), 0) << "the binding kept objects of the browser";
    EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
    FakeProviderTest::TearDown();
  }

  // Calls `method` on the root object and waits for its promise to settle.
  const Settled& call(const std::string& method, const std::vector<std::string>& texts) {
    std::vector<NPVariant> args;
    for (const std::string& text : texts) args.push_back(Text(text));
    return call(root, method, args);
  }

  // The same on `target`, with the page's values as they are.
  const Settled& call(NPObject* target, const std::string& method, const std::vector<NPVariant>& args) {
    Settled& settled = outcomes.emplace_back();
    NPVariant answer{};
    if (!browser.invoke(&npp, target, Identifier(method), args.data(), static_cast<uint32_t>(args.size()), &answer)) {
      ADD_FAILURE() << method << " threw " << npapi_test::TakeException();
      return settled;
    }
    EXPECT_EQ(answer.type, NPVariantType_Object);
    if (answer.type != NPVariantType_Object) return settled;
    NPVariant handlers[] = {Object(npapi_test::NewRecorder(&npp, settled.resolved)),
                            Object(npapi_test::NewRecorder(&npp, settled.rejected))};
    NPVariant ignored{};
    EXPECT_TRUE(browser.invoke(&npp, answer.value.objectValue, Identifier("then"), handlers, 2, &ignored));
    for (NPVariant& handler : handlers) browser.releasevariantvalue(&handler);
    browser.releasevariantvalue(&answer);
    EXPECT_TRUE(npapi_test::RunUntil([&settled] { return settled.resolved.called || settled.rejected.called; }))
        << method << " never settled";
    return settled;
  }

  // A stream of the plug-in on a new session over a page stream object that
  // answers `answers`; the page keeps the stream in `outcomes`.
  NPObject* signStream(const std::vector<NPVariant>& answers) {
    sessionId = call("InitSession", {"GOST", ""}).resolved.text;
    pageStream = npapi_test::NewPageStream(answers);
    const Settled& made = call(root, "SignStreamFile", {Text(sessionId), Object(pageStream), Boolean(false)});
    EXPECT_TRUE(made.resolved.wasObject) << made.rejected.text;
    return made.resolved.object;
  }

  // Lets the page stream go and closes the stream's session; the fake is
  // made new for the next stream.
  void endSession() {
    browser.releaseobject(std::exchange(pageStream, nullptr));
    call("CloseSession", {sessionId});
    EXPECT_EQ(Gost().openContexts(), 0u);
    Gost().reset();
  }

  NPNetscapeFuncs browser{};
  NPPluginFuncs plugin{};
  NPP_t npp{};
  NPObject* root = nullptr;
  std::deque<Settled> outcomes;  // the page functions point into it
  std::string sessionId;
  NPObject* pageStream = nullptr;
};

TEST_F(NpapiBindingTest, SessionCallsResolveThroughThen) {
  const Settled& opened = call("InitSession", {"GOST", ""});
  ASSERT_TRUE(opened.resolved.called);
  EXPECT_FALSE(opened.rejected.called);
  const std::string id = opened.resolved.text;
  ASSERT_FALSE(id.empty());

  const Settled& signature = call("SignString", {id, "text"});
  ASSERT_TRUE(signature.resolved.called) << signature.rejected.text;
  EXPECT_FALSE(signature.resolved.text.empty());
  // The provider's input equals the page's argument, so the text crossed the binding unchanged.
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), "text");
}

TEST_F(NpapiBindingTest, ListsAndMapsArriveAsThePagesArraysAndObjects) {
  EXPECT_EQ(call("GetCryptoSystems", {}).resolved.value, R"(["GOST","RSA"])");

  FakeCertificate certificate;
  certificate.subject = "CN=Holder";
  certificate.issuer = "CN=Issuer";
  // The two bytes 01 and AB are what the expected thumbprint "01:ab" is written from.
  certificate.block = std::string("\x01\xAB");
  Gost().setFindResult({certificate});
  const std::string id = call("InitSession", {"GOST", ""}).resolved.text;
  const Settled& info = call("GetCertificateInfo", {id});
  ASSERT_TRUE(info.resolved.called) << info.rejected.text;
  // The key date is spliced between two raw strings and made with the plug-in's own KeyDateText,
  // so the expectation does not fix a date format.
  EXPECT_EQ(info.resolved.value, R"({"DN":"CN=Holder","Issuer":"CN=Issuer","KeyDate":")" +
                                     WideToUtf8(KeyDateText(certificate.keyDate)) + R"(","Thumbprint":"01:ab"})");
}

TEST_F(NpapiBindingTest, StreamedSigningTakesArraysAndPromisesOfArrays) {
  const struct {
    const char* what;
    NPVariant (*answer)(const std::string& bytes, bool done);
  } rows[] = {
      {"arrays", PieceArray},
      {"promises of arrays",
       [](const std::string& bytes, bool done) {
         return Object(npapi_test::NewPagePromise(true, PieceArray(bytes, done)));
       }},
      {"promises of promises of arrays",
       [](const std::string& bytes, bool done) {
         return Object(npapi_test::NewPagePromise(true, Object(npapi_test::NewPagePromise(true, PieceArray(bytes, done)))));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    NPObject* stream = signStream({row.answer("a", false), row.answer("b", false), row.answer("c", true)});
    ASSERT_NE(stream, nullptr);
    const std::vector<NPVariant> size = {Number(4096)};
    EXPECT_EQ(call(stream, "readSigned", size).resolved.value, SignedAnswer("", false));
    EXPECT_EQ(call(stream, "readSigned", size).resolved.value, SignedAnswer("VCERT_CmsStrAttSignUpdateMem#1", false));
    EXPECT_EQ(call(stream, "readSigned", size).resolved.value,
              SignedAnswer("VCERT_CmsStrAttSignUpdateMem#2VCERT_CmsStrAttSignFinalMem#1", true));
    EXPECT_EQ(Gost().lastInput("VCERT_CmsStrAttSignInitMem"), "a");
    EXPECT_EQ(Gost().lastInput("VCERT_CmsStrAttSignUpdateMem"), "c");
    endSession();
  }
}

TEST_F(NpapiBindingTest, RejectedReadFailsWithThePagesReasonAndTheStreamGoesOn) {
  const auto rejected = [](NPVariant reason) { return Object(npapi_test::NewPagePromise(false, reason)); };
  NPObject* stream = signStream({
      PieceArray("a", false),
      rejected(Object(npapi_test::NewPageObject({{"message", Text("Файл страницы потерян")}}))),
      rejected(Text("a text thrown")),
      rejected(Number(7)),
      PieceArray("b", true),
  });
  ASSERT_NE(stream, nullptr);
  const std::vector<NPVariant> size = {Number(1)};
  EXPECT_EQ(call(stream, "readSigned", size).resolved.value, SignedAnswer("", false));
  for (const char* reason : {"Файл страницы потерян", "a text thrown", "The page failed without a message"}) {
    const Settled& failed = call(stream, "readSigned", size);
    EXPECT_FALSE(failed.resolved.called);
    EXPECT_EQ(failed.rejected.text, reason);
  }
  EXPECT_EQ(call(stream, "readSigned", size).resolved.value,
            SignedAnswer("VCERT_CmsStrAttSignUpdateMem#1VCERT_CmsStrAttSignFinalMem#1", true));
  EXPECT_EQ(npapi_test::ReadsOf(pageStream), std::vector<std::string>(5, "1"));
  endSession();
}

TEST_F(NpapiBindingTest, ObjectsThatAreNoArraysReachTheStreamAsNoList) {
  NPObject* holdsItself = npapi_test::NewPageArray({});
  npapi_test::AppendToPageArray(holdsItself, Object(browser.retainobject(holdsItself)));
  const std::string bad = Localized("Неверный параметер", "Bad parameter");
  const struct {
    const char* what;
    NPVariant answer;
    std::string failure;
  } rows[] = {
      {"an object with members",
       Object(npapi_test::NewPageObject({{"data", Text(plugin_test::Base64Of("a"))}, {"done", Boolean(true)}})), bad},
      {"an object whose length has no elements", Object(npapi_test::NewPageObject({{"length", Number(2)}})), bad},
      {"an array that holds itself", Object(browser.retainobject(holdsItself)), "A page array holds itself"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    NPObject* stream = signStream({row.answer});
    ASSERT_NE(stream, nullptr);
    const Settled& failed = call(stream, "readSigned", {Number(1)});
    EXPECT_FALSE(failed.resolved.called);
    EXPECT_EQ(failed.rejected.text, row.failure);
    endSession();
  }
  npapi_test::EmptyPageValue(holdsItself);
  browser.releaseobject(holdsItself);
}

TEST_F(NpapiBindingTest, FailureRejectsWithAnErrorObject) {
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const Settled& closed = call("CloseSession", {"no such id"});
    EXPECT_FALSE(closed.resolved.called);
    ASSERT_TRUE(closed.rejected.called);
    // The recorder takes text from a plain string as well as from an object's `message`, so the
    // kind of argument needs its own check.
    EXPECT_TRUE(closed.rejected.wasObject);
    EXPECT_EQ(closed.rejected.text,
              test_support::InLanguage(language, "ID сессии не найдено ", "Session ID is not found"));
  }
}

TEST_F(NpapiBindingTest, TheInstanceAndTheLibraryTellTheirNameAndDescription) {
  const struct {
    const char* what;
    NPP instance;
    const char* name;
    const char* description;
  } rows[] = {
      {"the instance, for its MIME type", &npp, "VelkBrowserPlugin", "Velk Browser Plugin"},
      {"the library, for no MIME type", nullptr, "VelkBrowserPlugin", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const char* name = nullptr;
    const char* description = nullptr;
    ASSERT_EQ(plugin.getvalue(row.instance, NPPVpluginNameString, &name), NPERR_NO_ERROR);
    ASSERT_EQ(plugin.getvalue(row.instance, NPPVpluginDescriptionString, &description), NPERR_NO_ERROR);
    EXPECT_STREQ(name, row.name);
    EXPECT_STREQ(description, row.description);
  }
  NPObject* object = nullptr;
  EXPECT_EQ(plugin.getvalue(nullptr, NPPVpluginScriptableNPObject, &object), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(object, nullptr);
}

TEST_F(NpapiBindingTest, UnknownMethodThrowsIntoThePage) {
  NPVariant answer{};
  // An unknown name fails inside invoke itself, not through a rejected promise.
  EXPECT_FALSE(browser.invoke(&npp, root, Identifier("NoSuchMethod"), nullptr, 0, &answer));
  EXPECT_NE(npapi_test::TakeException().find("NoSuchMethod"), std::string::npos);
}

}  // namespace
