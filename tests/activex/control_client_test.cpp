// The control as a C++ client meets it: made through COM after
// registration, called through IDispatch, answering promise objects whose
// `then` functions are the client's own IDispatch objects.
#include <dispex.h>
#include <gtest/gtest.h>
#include <objsafe.h>

#include <thread>

#include "common/message_language.h"
#include "control_environment.h"
#include "plugin/resources/registration_ids.h"
#include "plugin/scripted_page_stream.h"

namespace {

using namespace activex_test;

// Expected failure texts follow the user's locale, so the same test holds on Russian systems and,
// with the English text, on all others.
std::string Localized(const char* russian, const char* english) { return IsRussianLocale() ? russian : english; }

// Adds the quotes that Describe puts around a string. Neither side escapes inner quotes, so the
// two texts compare equal as they stand.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The page's answer to read: [base64 piece, done] as a script array.
Variant Piece(const std::string& bytes, bool done) {
  const std::string text = bytes.empty() ? std::string() : plugin_test::Base64Of(bytes);
  return Object(NewArray(Args(Text(activex::WideText(text)), Boolean(done))).Get());
}

// An answer of readSigned as Describe writes it.
std::string SignedAnswer(const std::string& bytes, bool done) {
  // For example, no bytes and false give ["",false], the text Describe makes of a two-item array.
  return "[" + Quoted(bytes.empty() ? std::string() : plugin_test::Base64Of(bytes)) + "," +
         (done ? "true" : "false") + "]";
}

using ControlClientTest = ControlTest;

TEST_F(ControlClientTest, TheClassMakesAControlSafeForScripting) {
  ComPtr<IDispatchEx> extended;
  EXPECT_EQ(control.As(&extended), S_OK);
  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.GetAddressOf())), S_OK);
  const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  for (REFIID scripting : {IID_IDispatch, __uuidof(IDispatchEx)}) {
    // Both start at zero, so a call that reports success without filling them fails the comparison
    // below.
    DWORD supported = 0;
    DWORD enabled = 0;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(scripting, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, both);
    // The first `both` is the mask of options to change, the second their new values: this turns
    // both on.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(scripting, both, both), S_OK);
  }
  // The mask alone names the option, so one outside the supported pair is refused even though the
  // value 0 asks to switch it off.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACE_USES_SECURITY_MANAGER, 0), E_FAIL);
  DWORD supported = 0;
  DWORD enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IPersistPropertyBag, &supported, &enabled), E_NOINTERFACE);

  // The type library's control interface is the control's dispatch itself.
  IID controlInterface{};
  // The wide prefix of the first literal makes the joined literal wide, as IIDFromString needs.
  ASSERT_EQ(IIDFromString(L"" VELK_PLUGIN_CONTROL_INTERFACE_ID, &controlInterface), S_OK);
  ComPtr<IDispatch> typed;
  ASSERT_EQ(control->QueryInterface(controlInterface, reinterpret_cast<void**>(typed.GetAddressOf())), S_OK);
  ComPtr<IDispatch> plain;
  ASSERT_EQ(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(plain.GetAddressOf())), S_OK);
  // COM promises equal addresses only for IUnknown. This asks for more: the typed interface must
  // be the very same pointer as the plain dispatch.
  EXPECT_EQ(typed.Get(), plain.Get());

  using GetClassObject = HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**);
  const auto getClassObject = TheRegisteredControl().find<GetClassObject>("DllGetClassObject");
  ComPtr<IClassFactory> factory;
  // An interface id stands in the class id's place here, as a GUID that is not the control's
  // class. The failed call must also leave the out pointer null.
  EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
}

TEST_F(ControlClientTest, MembersAreNamedAsRegistered) {
  const Outcome version = get(L"version");
  ASSERT_EQ(version.result, S_OK);
  EXPECT_EQ(Describe(version.value.value()), "\"1.4.0.3\"");
  DISPID id = 0;
  for (const wchar_t* name : {L"InitSession", L"SignStreamFile", L"version"}) {
    EXPECT_EQ(IdOf(control.Get(), name, &id), S_OK) << activex::Utf8Text(name);
  }
  // The first two differ from real members only in case, so this pins name lookup as
  // case-sensitive.
  for (const wchar_t* name : {L"Version", L"initsession", L"NoSuchMethod"}) {
    EXPECT_EQ(IdOf(control.Get(), name, &id), DISP_E_UNKNOWNNAME) << activex::Utf8Text(name);
  }
}

TEST_F(ControlClientTest, SessionCallsResolveThroughThen) {
  // The reference stays good across later calls, because `outcomes` is a deque that only grows at
  // its end until TearDown.
  const Settled& opened = call(L"InitSession", Args(Text(L"GOST"), Text(L"")));
  ASSERT_TRUE(opened.resolved.called) << opened.rejected.value;
  EXPECT_EQ(opened.resolved.thread, GetCurrentThreadId());
  // V_BSTR reads a union, so the type is asserted before the id is taken from it.
  ASSERT_EQ(V_VT(&opened.resolved.argument.value()), VT_BSTR);
  const std::wstring id = activex::TextOf(V_BSTR(&opened.resolved.argument.value()));

  const Settled& signature = call(L"SignString", Args(Text(id), Text(L"text")));
  ASSERT_TRUE(signature.resolved.called) << signature.rejected.value;
  // The fake's answer carries the name of the provider function, which shows which one SignString
  // reached.
  EXPECT_EQ(signature.resolved.value, Quoted(plugin_test::Base64Of("VCERT_CmsBlkDetSignMem#1")));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), "text");
  EXPECT_TRUE(call(L"CloseSession", Args(Text(id))).resolved.called);
}

TEST_F(ControlClientTest, ListsAndMapsArriveAsObjectsWithMembers) {
  EXPECT_EQ(call(L"GetCryptoSystems", {}).resolved.value, R"(["GOST","RSA"])");

  test_support::FakeCertificate certificate;
  certificate.subject = "CN=Holder";
  certificate.issuer = "CN=Issuer";
  certificate.block = std::string("\x01\xAB");
  // The certificate has to be in place before the session needs it, since a session reads its
  // profile's certificate only once.
  Gost().setFindResult({certificate});
  const Settled& opened = call(L"InitSession", Args(Text(L"GOST"), Text(L"")));
  const Settled& info = call(L"GetCertificateInfo", Args(Copy(opened.resolved.argument)));
  ASSERT_TRUE(info.resolved.called) << info.rejected.value;
  // rfind with position 0 can match only at the start, so this is a prefix test. It stops before
  // the key date's value, which the test leaves open.
  EXPECT_EQ(info.resolved.value.rfind(R"({"DN":"CN=Holder","Issuer":"CN=Issuer","KeyDate":")", 0), 0u)
      << info.resolved.value;
  // The block's two bytes, 01 and AB, appear as lower-case pairs joined by a colon. The closing
  // brace in the pattern also makes the thumbprint the last member.
  EXPECT_NE(info.resolved.value.find(R"("Thumbprint":"01:ab"})"), std::string::npos) << info.resolved.value;
}

TEST_F(ControlClientTest, FailureRejectsWithItsTextInTheUsersLanguage) {
  const Settled& closed = call(L"CloseSession", Args(Text(L"no such id")));
  EXPECT_FALSE(closed.resolved.called);
  ASSERT_TRUE(closed.rejected.called);
  // The Russian text ends in a space, which is part of the comparison.
  EXPECT_EQ(closed.rejected.value, Quoted(Localized("ID сессии не найдено ", "Session ID is not found")));

  // An unknown name fails at the lookup and yields no promise, unlike the known method above,
  // whose failure arrives as a rejection.
  const Outcome unknown = Invoke(control.Get(), L"NoSuchMethod", DISPATCH_METHOD);
  EXPECT_EQ(unknown.result, DISP_E_UNKNOWNNAME);
}

TEST_F(ControlClientTest, StreamedSigningReadsTheClientsStreamObject) {
  const Settled& opened = call(L"InitSession", Args(Text(L"GOST"), Text(L"")));
  // Each function answers one read, in order; only the third piece is marked as the last.
  PageStream page = NewPageStream({[] { return Piece("a", false); }, [] { return Piece("b", false); },
                                   [] { return Piece("c", true); }});
  const Settled& made = call(L"SignStreamFile", Args(Copy(opened.resolved.argument), Object(page.object.Get()),
                                                     Boolean(false)));
  ASSERT_EQ(V_VT(&made.resolved.argument.value()), VT_DISPATCH) << made.rejected.value;
  // A borrowed pointer: the settlement kept in `outcomes` holds the reference, so the stream lives
  // until TearDown.
  IDispatch* stream = V_DISPATCH(&made.resolved.argument.value());

  // Piece "a" goes into starting the signature and gives no output yet. The next read turns "b"
  // into the first update. The third sends "c" through the second update and, since it is the
  // last, appends the final output to the same answer.
  EXPECT_EQ(call(stream, L"readSigned", Args(Number(4096))).resolved.value, SignedAnswer("", false));
  EXPECT_EQ(call(stream, L"readSigned", Args(Number(4096))).resolved.value,
            SignedAnswer("VCERT_CmsStrAttSignUpdateMem#1", false));
  EXPECT_EQ(call(stream, L"readSigned", Args(Number(4096))).resolved.value,
            SignedAnswer("VCERT_CmsStrAttSignUpdateMem#2VCERT_CmsStrAttSignFinalMem#1", true));
  // Exactly one page read per readSigned, each with the caller's number passed on unchanged.
  EXPECT_EQ(*page.reads, (std::vector<std::string>{"4096", "4096", "4096"}));
  EXPECT_EQ(Gost().lastInput("VCERT_CmsStrAttSignInitMem"), "a");
  call(L"CloseSession", Args(Copy(opened.resolved.argument)));
}

// A thenable the stream's read answers is awaited; settled from another
// thread, the answer still reaches the client's functions on its own thread.
TEST_F(ControlClientTest, ALaterAnswerFromAnotherThreadReachesTheScriptsThread) {
  const Settled& opened = call(L"InitSession", Args(Text(L"GOST"), Text(L"")));
  Thenable thenable = NewThenable();
  const ComPtr<IDispatch> pending = thenable.object;
  PageStream page = NewPageStream({[pending] { return Object(pending.Get()); }});
  const Settled& made = call(L"SignStreamFile", Args(Copy(opened.resolved.argument), Object(page.object.Get()),
                                                     Boolean(false)));
  ASSERT_EQ(V_VT(&made.resolved.argument.value()), VT_DISPATCH) << made.rejected.value;
  IDispatch* stream = V_DISPATCH(&made.resolved.argument.value());

  // Invoked directly, because `call` would wait for a settlement that cannot come until the test
  // settles the thenable below.
  const Outcome read = Invoke(stream, L"readSigned", DISPATCH_METHOD, Args(Number(1)));
  ASSERT_EQ(V_VT(&read.value.value()), VT_DISPATCH);
  // The entry lives in the fixture's deque since the recorders keep references into it, and they
  // may outlast this function's locals.
  Settled& settled = outcomes.emplace_back();
  ASSERT_EQ(Invoke(V_DISPATCH(&read.value.value()), L"then", DISPATCH_METHOD,
                   Args(Object(NewRecorder(settled.resolved).Get()), Object(NewRecorder(settled.rejected).Get())))
                .result,
            S_OK);
  EXPECT_FALSE(settled.settled()) << "the answer was not yet given";

  // The join ensures that settling has returned before the next check. This thread has dispatched
  // no messages since, so an answer seen there could only have come on the other thread.
  std::thread([&thenable] { thenable.settle(true, Piece("a", true)); }).join();
  EXPECT_FALSE(settled.settled()) << "the answer came on the settling thread";
  PumpMessagesUntilSettled(settled);
  ASSERT_TRUE(settled.resolved.called) << settled.rejected.value;
  EXPECT_EQ(settled.resolved.thread, GetCurrentThreadId());
  // The only piece is also the last, so no update runs: the first step's empty output is followed
  // directly by the final one.
  EXPECT_EQ(settled.resolved.value, SignedAnswer("VCERT_CmsStrAttSignFinalMem#1", true));
  call(L"CloseSession", Args(Copy(opened.resolved.argument)));
}

TEST_F(ControlClientTest, TheLibraryStaysWhileAControlItsObjectsOrALockLive) {
  using CanUnloadNow = HRESULT STDAPICALLTYPE();
  const auto canUnload = TheRegisteredControl().find<CanUnloadNow>("DllCanUnloadNow");
  // Kept as an Outcome rather than awaited, so that the test decides when the promise's reference
  // goes.
  Outcome promise = Invoke(control.Get(), L"GetCryptoSystems", DISPATCH_METHOD);
  EXPECT_EQ(canUnload(), S_FALSE);
  control.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "the answer still holds the instance";
  // Assigning an empty Outcome drops the last reference. The S_OK that follows also relies on no
  // object being left over from earlier tests, which TearDown sees to.
  promise = Outcome();
  EXPECT_EQ(canUnload(), S_OK);

  using GetClassObject = HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**);
  // Asks the library for the class object afresh each time, so the lock can be undone after the
  // first factory is gone.
  const auto classFactory = [] {
    ComPtr<IClassFactory> factory;
    TheRegisteredControl().find<GetClassObject>("DllGetClassObject")(
        ControlClass(), IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
    return factory;
  };
  ComPtr<IClassFactory> factory = classFactory();
  ASSERT_TRUE(factory);
  EXPECT_EQ(canUnload(), S_FALSE) << "a client holds the class object";
  // The lock belongs to the server, not to this factory object, and so it outlives the factory's
  // release.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "a client locked the server";
  // Balances the lock above; without it the library would go on answering S_FALSE.
  EXPECT_EQ(classFactory()->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnload(), S_OK);
}

}  // namespace
