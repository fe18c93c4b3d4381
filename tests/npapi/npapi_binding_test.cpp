// The plug-in on the fake provider, with the test as the browser: only the
// three NPAPI exports and the tables they exchange. Answers are promise
// objects whose `then` functions run on the browser's thread.
#include <gtest/gtest.h>
#include <npapi_exports.h>

#include <deque>
#include <string>
#include <vector>

#include "fake_browser.h"
#include "plugin/key_date_text.h"
#include "common/text_conversion.h"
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

struct Settled {
  Outcome resolved;
  Outcome rejected;
};

class NpapiBindingTest : public FakeProviderTest {
 protected:
  void SetUp() override {
    FakeProviderTest::SetUp();
    browser = npapi_test::BrowserFunctions();
#ifdef _WIN32
    // On Windows the plug-in's table comes from its own export and NP_Initialize takes just the
    // browser's. Elsewhere one NP_Initialize call exchanges both.
    ASSERT_EQ(NP_GetEntryPoints(&plugin), NPERR_NO_ERROR);
    ASSERT_EQ(NP_Initialize(&browser), NPERR_NO_ERROR);
#else
    ASSERT_EQ(NP_Initialize(&browser, &plugin), NPERR_NO_ERROR);
#endif
    char mimeType[] = "application/x-velkbrowserplugin";
    ASSERT_EQ(plugin.newp(mimeType, &npp, 1, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
    // The plug-in hands the root object over with a reference for the caller, which TearDown
    // releases.
    ASSERT_EQ(plugin.getvalue(&npp, NPPVpluginScriptableNPObject, &root), NPERR_NO_ERROR);
    ASSERT_NE(root, nullptr);
  }

  void TearDown() override {
    // Root is still null when an assertion in SetUp failed early.
    if (root) browser.releaseobject(root);
    EXPECT_EQ(plugin.destroy(&npp, nullptr), NPERR_NO_ERROR);
    // Calls still queued may hold the last references to page objects, so they run before the
    // count. Counting first would report objects that were about to be freed.
    npapi_test::RunPending();
    EXPECT_EQ(npapi_test::LiveObjects(), 0) << "the binding kept objects of the browser";
    EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
    FakeProviderTest::TearDown();
  }

  // Calls `method` on the root object and waits for its promise to settle.
  const Settled& call(const std::string& method, const std::vector<std::string>& texts) {
    std::vector<NPVariant> args;
    for (const std::string& text : texts) args.push_back(Text(text));
    // The slot is made before the call because the recorders write into it later, from the
    // browser's thread.
    Settled& settled = outcomes.emplace_back();
    NPVariant answer{};
    if (!browser.invoke(&npp, root, Identifier(method), args.data(), static_cast<uint32_t>(args.size()), &answer)) {
      // A false answer means the method threw at once, so there is no promise to wait for. Reading
      // the exception also clears it for the next call.
      ADD_FAILURE() << method << " threw " << npapi_test::TakeException();
      return settled;
    }
    EXPECT_EQ(answer.type, NPVariantType_Object);
    if (answer.type != NPVariantType_Object) return settled;
    NPVariant handlers[] = {Object(npapi_test::NewRecorder(&npp, settled.resolved)),
                            Object(npapi_test::NewRecorder(&npp, settled.rejected))};
    NPVariant ignored{};
    EXPECT_TRUE(browser.invoke(&npp, answer.value.objectValue, Identifier("then"), handlers, 2, &ignored));
    // This drops the test's own references. From here the recorders live for as long as the
    // promise side holds them.
    for (NPVariant& handler : handlers) browser.releasevariantvalue(&handler);
    browser.releasevariantvalue(&answer);
    EXPECT_TRUE(npapi_test::RunUntil([&settled] { return settled.resolved.called || settled.rejected.called; }))
        << method << " never settled";
    return settled;
  }

  NPNetscapeFuncs browser{};
  NPPluginFuncs plugin{};
  NPP_t npp{};
  NPObject* root = nullptr;
  // A deque keeps references to its elements valid while it grows at the end. In a vector a second
  // `call` could move the first Settled away from its recorders and from the reference the test
  // holds.
  std::deque<Settled> outcomes;  // the page functions point into it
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

TEST_F(NpapiBindingTest, UnknownMethodThrowsIntoThePage) {
  NPVariant answer{};
  // An unknown name fails inside invoke itself, not through a rejected promise.
  EXPECT_FALSE(browser.invoke(&npp, root, Identifier("NoSuchMethod"), nullptr, 0, &answer));
  EXPECT_NE(npapi_test::TakeException().find("NoSuchMethod"), std::string::npos);
}

}  // namespace
