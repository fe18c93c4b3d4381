// VerifyXML on the fake provider: one result map per signature, in document
// order, and what ends the examination or the whole call.
#include <gtest/gtest.h>

#include <optional>

#include "firebreath/variant_printer.h"
#include "signature_text.h"
#include "support/user_language.h"
#include "xml_plugin_fixture.h"

namespace {

using test_support::FakeCertificate;
using test_support::FakeMessageSigner;
using test_support::FakeSigner;
using test_support::Language;

// The verifier also accepts this URI with "WithComments" appended, but not the inclusive
// algorithm.
constexpr char kExclusive[] = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr char kEnveloped[] = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// A hand-made signature; each part left out when it is nullopt.
struct Parts {
  // Must stay the canonical form of the document built by Signed() without its signature. If the
  // two drift apart, the default parts no longer verify and most expectations below change to code
  // 16.
  std::optional<std::string> digestValue = Base64Of("<r><a>x</a></r>");
  std::optional<std::string> canonicalization = std::string(kExclusive);
  std::optional<std::string> signatureMethod = std::string("urn:velk:gostr34.10-2012");
  std::optional<std::string> transform = std::string(kEnveloped);
  std::optional<std::string> digestMethod = std::string("urn:ietf:base64");
  // Decodes to three zero bytes, which a later test looks for in the provider's input.
  std::optional<std::string> signatureValue = std::string("AAAA");
  std::string extraInReference;  // written after the digest value
};

// Without a value the element is still written, just without its Algorithm attribute. So a part
// set to nullopt tests an undefined algorithm, not an absent element.
std::string Algorithm(const char* element, const std::optional<std::string>& value) {
  return std::string("<ds:") + element + (value ? " Algorithm=\"" + *value + "\"" : std::string()) + "/>";
}

// Values go in as they are, without escaping, so a test can put line breaks or markup into them.
// The extra text lands just before the closing ds:Reference tag, which lets it close that
// reference and open a second one. Unlike the algorithms, the digest and signature values lose
// their whole element when they are nullopt.
std::string SignatureOf(const Parts& parts) {
  std::string text = std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\"><ds:SignedInfo>" +
                     Algorithm("CanonicalizationMethod", parts.canonicalization) +
                     Algorithm("SignatureMethod", parts.signatureMethod) + "<ds:Reference><ds:Transforms>" +
                     Algorithm("Transform", parts.transform) + "</ds:Transforms>" +
                     Algorithm("DigestMethod", parts.digestMethod);
  if (parts.digestValue) text += "<ds:DigestValue>" + *parts.digestValue + "</ds:DigestValue>";
  text += parts.extraInReference + "</ds:Reference></ds:SignedInfo>";
  if (parts.signatureValue) text += "<ds:SignatureValue>" + *parts.signatureValue + "</ds:SignatureValue>";
  return text + "</ds:Signature>";
}

// The document <r><a>x</a></r> with `signature` as the root's first child.
std::string Signed(const std::string& signature) { return "<r>" + signature + "<a>x</a></r>"; }

// The same signature with the prefix "q".
std::string OtherPrefix(std::string signature) {
  // Two passes are needed: "ds:" finds the tags, but the declaration reads xmlns:ds= and has no
  // colon after the prefix. Each search resumes behind the replaced text.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"ds:", "q:"}, {"xmlns:ds", "xmlns:q"}}) {
    for (size_t at = signature.find(from); at != std::string::npos; at = signature.find(from, at + to.size())) {
      signature.replace(at, from.size(), to);
    }
  }
  return signature;
}

FB::VariantList Maps(std::initializer_list<FB::VariantMap> maps) { return FB::VariantList(maps.begin(), maps.end()); }

class VerifyXmlTest : public XmlPluginTest {};

TEST_F(VerifyXmlTest, WhatSignXmlSignedVerifiesUntilItChanges) {
  const std::string id = openSession();
  const std::string document = sign(id, "<r><a>Счёт №1</a><b c=\"d\"/></r>");
  // Without an encoding declaration the library writes ASCII, the rest as
  // character references.
  EXPECT_NE(document.find("<a>&#x421;&#x447;&#x451;&#x442; &#x2116;1</a>"), std::string::npos) << document;
  // Kept before the log is cleared, to be compared with what the verifier passes on.
  const std::string signedInfo = Gost().lastInput("VCERT_CmsBlkDetSignMem");
  Gost().clearCallLog();
  EXPECT_EQ(verify(id, document), Maps({AcceptedByFake()}));
  // Input 0 of the verify call is the rebuilt SignedInfo text and input 1 the decoded CMS message.
  // The first must equal what was signed, character for character.
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetVerifyMem", 0), signedInfo);
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetVerifyMem", 1), "VCERT_CmsBlkDetSignMem#1");

  Gost().clearCallLog();
  // Changes one character of text, one attribute value and one element name, all of which the
  // digest must notice. Renaming "<b " keeps the document well formed because that element is
  // self-closing.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&#x2116;1", "&#x2116;2"}, {"c=\"d\"", "c=\"e\""},
                                 {"<b ", "<B "}}) {
    std::string changed = document;
    changed.replace(changed.find(from), from.size(), to);
    EXPECT_EQ(verify(id, changed), Maps({Check(16, L"Нарушена целостность документа. ")})) << changed;
  }
  // A digest that does not match settles the result, so the provider is not asked about any of the
  // changed documents.
  EXPECT_TRUE(CallsOf(Gost(), "VCERT_CmsBlkDetVerifyMem").empty());
}

// The verifier drops whitespace-only text before canonicalising, as the
// signer does, so such text the parser keeps does not break a signature.
TEST_F(VerifyXmlTest, WhitespaceTheParserKeepsCountsAsTheSignerCountedIt) {
  const std::string id = openSession();
  for (const std::string input : {"<r><a> </a><b>x</b></r>", "<r><a xml:space=\"preserve\">\n\t<b>x</b>\n</a></r>",
                                  "<r><a><![CDATA[  ]]></a><b>x</b></r>"}) {
    SCOPED_TRACE(input);
    const std::string document = sign(id, input);
    EXPECT_EQ(verify(id, document), Maps({AcceptedByFake()}));
    // Real content next to the ignored whitespace must still count; otherwise dropping text could
    // hide an edit.
    std::string changed = document;
    changed.replace(changed.find("<b>x</b>"), 8, "<b>y</b>");
    EXPECT_EQ(verify(id, changed), Maps({Check(16, L"Нарушена целостность документа. ")}));
  }
}

// A digest value over 10 MB: the library's limit for one text, which the
// signer's own text is exempt from.
TEST_F(VerifyXmlTest, LargeDocumentsSignAndVerify) {
  // Base64 adds a third, so 8 MiB (8388608 bytes) of input gives a digest value of about 11.2
  // million characters, above the limit. The encoding declaration keeps the Cyrillic text from
  // being written as character references.
  std::string input = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>";
  while (input.size() < 8 * 1024 * 1024) input += "<a n=\"1\">Строка с текстом</a>";
  input += "</r>";
  const std::string id = openSession();
  const std::string document = sign(id, input);
  EXPECT_GT(TextsBetween(document, "<ds:DigestValue>", "</ds:DigestValue>").at(0).size(), 10u * 1000 * 1000);
  EXPECT_EQ(verify(id, document), Maps({AcceptedByFake()}));
}

TEST_F(VerifyXmlTest, SignaturesOfTwoUsersBothHold) {
  // The GOST signer's signature names someone else to the RSA signer.
  Rsa().setMessageInfo(1, {FakeMessageSigner{std::string("CN=Other"), std::string("1")}});
  // The two fakes may give the same random bytes, which make session ids.
  Rsa().setOutput("VCERT_GenRandom", std::string(16, 'R'));
  const std::string gost = openSession("GOST");
  const std::string rsa = openSession("RSA");
  // With equal ids the two sessions could not be told apart, and the checks below would mean
  // nothing.
  ASSERT_NE(gost, rsa);
  const std::string once = sign(gost, "<r>\n  <a>x</a>\n</r>");
  const std::string twice = sign(rsa, once);
  // The RSA signature was added last but stands first, because signing inserts ahead of the root's
  // first element. The GOST one stays valid since digests leave signatures out.
  EXPECT_EQ(TextsBetween(twice, "<ds:SignatureMethod Algorithm=\"", "\""),
            (std::vector<std::string>{"http://www.w3.org/2000/09/xmldsig#rsa-sha1", "urn:velk:gostr34.10-2012"}));
  FakeCertificate second;
  second.subject = std::string("CN=Second");
  // Answers the second verify call alone, so the two maps differ and their order can be checked
  // against the order in the document.
  Gost().setVerifyResult({FakeSigner{0, second}}, test_support::OnCall{2});
  FB::VariantMap secondAccepted = AcceptedByFake();
  secondAccepted["Subject"] = std::wstring(L"CN=Second");
  EXPECT_EQ(verify(gost, twice), Maps({AcceptedByFake(), secondAccepted}));
  EXPECT_EQ(CallsOf(Rsa(), "VCERT_CmsBlkDetVerifyMem").size(), 0u) << "the session given verifies";
  EXPECT_EQ(CallsOf(Gost(), "VCERT_CmsBlkDetVerifyMem").size(), 2u);
}

TEST_F(VerifyXmlTest, EachSignatureGetsTheEntriesOfWhatIsWrongWithIt) {
  const std::string inclusive = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  const std::wstring badCanonicalization = L"Недопустимый алгоритм канонизации. ";
  const std::wstring badTransform = L"Недопустимый алгоритм дополнительного преобразования. ";
  const std::wstring badDigestMethod = L"Недопустимый алгоритм вычисления хэш-значения. ";
  const auto with = [](auto change) {
    Parts parts;
    change(parts);
    return parts;
  };
  // The checks run in stages, and a stage that finds something hides the later ones: undefined
  // parts (15), then algorithms (15), then the digest (16), then decoding the signature value and
  // asking the provider. Within one stage all findings are joined into a single message in a fixed
  // order. The digest value is compared as text, so a line break inside it already counts as a
  // mismatch.
  const struct {
    const char* why;
    Parts parts;
    FB::VariantMap expected;
  } cases[] = {
      {"valid", Parts{}, AcceptedByFake()},
      {"any signature method", with([](Parts& p) { p.signatureMethod = "urn:nobody:knows"; }), AcceptedByFake()},
      {"exclusive with comments", with([](Parts& p) { p.canonicalization = std::string(kExclusive) + "WithComments"; }),
       AcceptedByFake()},
      {"no digest value, no signature value", with([](Parts& p) { p.digestValue = p.signatureValue = std::nullopt; }),
       Check(15, L"DigestValue is undefined. SignatureValue is undefined. ")},
      {"signature method without algorithm", with([](Parts& p) { p.signatureMethod = std::nullopt; }),
       Check(15, L"SignatureMethod is undefined. ")},
      {"two references", with([](Parts& p) { p.extraInReference = "</ds:Reference><ds:Reference><ds:DigestValue/>"; }),
       Check(15, L"DigestValue is undefined. ")},
      {"undefined parts hide bad algorithms",
       with([&](Parts& p) {
         p.canonicalization = inclusive;
         p.transform = std::nullopt;
       }),
       Check(15, L"Transform is undefined. ")},
      {"inclusive canonicalisation and another digest method",
       with([&](Parts& p) {
         p.canonicalization = inclusive;
         p.digestMethod = "http://www.w3.org/2000/09/xmldsig#sha1";
       }),
       Check(15, badCanonicalization + badDigestMethod)},
      {"all three algorithms",
       with([&](Parts& p) {
         // All three are near misses, a short name, a trailing blank and another letter case,
         // since algorithms must match exactly.
         p.canonicalization = "xml-exc-c14n";
         p.transform = std::string(kEnveloped) + " ";
         p.digestMethod = "urn:ietf:Base64";
       }),
       Check(15, badCanonicalization + badTransform + badDigestMethod)},
      {"bad algorithms hide a wrong digest",
       with([](Parts& p) {
         p.transform = "urn:other";
         p.digestValue = "AAAA";
       }),
       Check(15, badTransform)},
      {"digest value with a line break", with([](Parts& p) { p.digestValue = "PHI+PGE+eDwv\nYT48L3I+"; }),
       Check(16, L"Нарушена целостность документа. ")},
      {"wrong digest hides a broken signature value",
       with([](Parts& p) {
         // The signature value here would fail to decode and end the whole call. The wrong digest
         // is found first, so the signature gets an ordinary entry instead.
         p.digestValue = Base64Of("<r><a>y</a></r>");
         p.signatureValue = "AA\nAA";
       }),
       Check(16, L"Нарушена целостность документа. ")},
  };
  const std::string id = openSession();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(verify(id, Signed(SignatureOf(c.parts))), Maps({c.expected}));
  }
  EXPECT_EQ(CallsOf(Gost(), "VCERT_CmsBlkDetVerifyMem").size(), 3u) << "only the first three reach the provider";
}

TEST_F(VerifyXmlTest, ASignatureWithoutOneSignedInfoEndsTheList) {
  const std::string valid = SignatureOf(Parts{});
  // A signature with nothing inside, so it has no ds:SignedInfo at all.
  const std::string none = std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\"/>";
  std::string two = valid;
  two.insert(two.find("</ds:Signature>"), "<ds:SignedInfo/>");
  const std::string id = openSession();
  // The list stops at the first such signature and keeps the maps made before it. With valid,
  // none, valid the result is one map, and the last signature is not examined. When the bad one
  // comes first the result is an empty list, not a failure.
  const struct {
    std::string signatures;
    size_t maps;
  } cases[] = {
      {none + valid, 0}, {two + valid, 0}, {valid + none + valid, 1}, {valid + valid + two, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signatures);
    EXPECT_EQ(verify(id, Signed(c.signatures)), FB::VariantList(c.maps, AcceptedByFake()));
  }
}

TEST_F(VerifyXmlTest, SignaturesAreFoundAnywhereAndLeftOutOfTheDigest) {
  const std::string id = openSession();
  const std::string valid = SignatureOf(Parts{});
  Parts other;
  // Differs from the inner signature's value, so the provider's input tells which of the two was
  // verified last.
  other.signatureValue = "BBBB";
  std::string outer = SignatureOf(other);
  outer.insert(outer.find("</ds:Signature>"), valid);
  // The prefix declared on the root, not on the signature.
  std::string rootDeclared = valid;
  // The length is that of the attribute with empty quotes plus the namespace, which removes the
  // whole declaration and its leading blank.
  rootDeclared.erase(rootDeclared.find(" xmlns:ds"), std::string(" xmlns:ds=\"\"").size() + std::string(kDsNamespace).size());
  // One digest value fits all these documents because signatures are cut out before
  // canonicalising. In the fourth row the root's xmlns:ds is then unused, and exclusive
  // canonicalisation drops it.
  const std::string cases[] = {
      "<r><a>x" + valid + "</a></r>",
      "<r><a>x</a>" + valid + "</r>",
      "<r>" + outer + "<a>x</a></r>",
      "<r xmlns:ds=\"" + std::string(kDsNamespace) + "\">" + rootDeclared + "<a>x</a></r>",
      "<r><a>x</a>" + OtherPrefix(valid) + "</r>",
  };
  for (const std::string& document : cases) {
    SCOPED_TRACE(document);
    Gost().clearCallLog();
    const FB::VariantList checks = verify(id, document);
    const bool nested = document == cases[2];
    EXPECT_EQ(checks.size(), nested ? 2u : 1u);
    for (const FB::variant& check : checks) EXPECT_EQ(check, FB::variant(AcceptedByFake()));
    if (nested) {
      EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetVerifyMem", 1), std::string(3, '\0')) << "the inner one comes last";
    }
  }
}

TEST_F(VerifyXmlTest, ProviderJudgesTheCmsSignature) {
  const std::string id = openSession();
  const std::string document = Signed(SignatureOf(Parts{}));

  // A code with the top bit set reaches the page as a negative number.
  Gost().setResult("VCERT_CmsBlkDetVerifyMem", 0xE070001F);
  Gost().setErrorText(0xE070001F, std::string("\xD1\xE5\xF0\xF2\xE8\xF4\xE8\xEA\xE0\xF2 \xEE\xF2\xEE\xE7\xE2\xE0\xED"));
  EXPECT_EQ(verify(id, document), Maps({Check(-529530849, L"Сертификат отозван")}));
  // The provider defers to the signer's status.
  Gost().setResult("VCERT_CmsBlkDetVerifyMem", 0xE0700019);
  // The map must carry the signer's status 2 and the text for 2, not the code that the call itself
  // returned.
  Gost().setVerifyResult({FakeSigner{2, FakeCertificate{}}});
  Gost().setErrorText(2, std::string("Bad signature"));
  EXPECT_EQ(verify(id, document), Maps({Check(2, L"Bad signature")}));
  // Results stay set until changed. Back at zero, the failure below can come from the empty
  // subject alone.
  Gost().setResult("VCERT_CmsBlkDetVerifyMem", 0);

  FakeCertificate noSubject;
  noSubject.subject = std::string();
  Gost().setVerifyResult({FakeSigner{0, noSubject}});
  // A signer without a subject fails the whole call instead of getting an entry, even with status
  // 0.
  EXPECT_EQ(verifyFailure(id, document), "Subject is unknown");
}

TEST_F(VerifyXmlTest, FailuresThatEndTheCall) {
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const std::string notSigned = test_support::InLanguage(language, "Документ не подписан", "Document is not signed");
    const std::string decodingError = test_support::InLanguage(language, "Ошибка раскодирования", "Decoding error");
    // The document is not XML either, so this message shows that the session is looked up before
    // anything is parsed.
    EXPECT_EQ(verifyFailure("no such session", "<not xml"),
              test_support::InLanguage(language, "ID сессии не найдено ", "Session ID is not found"));
    const std::string id = openSession();
    EXPECT_EQ(verifyFailure(id, "<r><a>x</a></r>"), notSigned);
    // Signatures are known by namespace: neither the bare name nor the usual ds prefix bound to
    // another URI counts.
    EXPECT_EQ(verifyFailure(id, "<r><Signature/><ds:Signature xmlns:ds=\"urn:other\"/></r>"), notSigned);
    Parts broken;
    // The digest of this signature matches, so the check gets as far as decoding the value, and
    // that failure ends the call.
    broken.signatureValue = "AAAA\nAAAA";
    EXPECT_EQ(verifyFailure(id, Signed(SignatureOf(broken))), decodingError);
    EXPECT_NE(verifyFailure(id, "<r><a></r>").find(" 110 : xmlReadMemory. "), std::string::npos);
  }
}

}  // namespace
