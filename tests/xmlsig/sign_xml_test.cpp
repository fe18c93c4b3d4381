// SignXML on the fake provider: the exact texts it signs and writes, where
// the signature goes, and when it refuses.
#include <gtest/gtest.h>

#include "signature_text.h"
#include "support/user_language.h"
#include "xml_plugin_fixture.h"

namespace {

using test_support::FakeCertificate;
using test_support::FakeMessageSigner;
using test_support::Language;
using test_support::OnCall;

class SignXmlTest : public XmlPluginTest {};

TEST_F(SignXmlTest, SignsTheSignedInformationTextAndWritesItsSignatureFirst) {
  const std::string id = openSession();
  // The provider signs the canonical form of ds:SignedInfo, not the characters that end up in the
  // document. Here ds:SignedInfo declares xmlns:ds itself and empty elements are start and end tag
  // pairs, while in the expected document below the prefix is inherited from ds:Signature and the
  // empty elements are self-closing. The verifier has to rebuild this text from the document, so
  // both sides must agree on it to the character.
  const std::string signedInfo =
      R"(<ds:SignedInfo xmlns:ds="http://www.w3.org/2000/09/xmldsig#">)"
      R"(<ds:CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"></ds:CanonicalizationMethod>)"
      R"(<ds:SignatureMethod Algorithm="urn:velk:gostr34.10-2012"></ds:SignatureMethod>)"
      R"(<ds:Reference><ds:Transforms>)"
      R"(<ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"></ds:Transform>)"
      R"(</ds:Transforms><ds:DigestMethod Algorithm="urn:ietf:base64"></ds:DigestMethod>)"
      R"(<ds:DigestValue>PHI+PGE+eDwvYT48L3I+</ds:DigestValue></ds:Reference></ds:SignedInfo>)";
  // Comparing the whole document also pins the XML declaration that the input did not have, the
  // closing line break, and SignedInfo standing before SignatureValue. DigestValue holds the
  // canonical document itself in base64 rather than a hash, so its length grows with the document.
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      R"(<r><ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"><ds:SignedInfo>)"
      R"(<ds:CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/>)"
      R"(<ds:SignatureMethod Algorithm="urn:velk:gostr34.10-2012"/>)"
      R"(<ds:Reference><ds:Transforms>)"
      R"(<ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>)"
      R"(</ds:Transforms><ds:DigestMethod Algorithm="urn:ietf:base64"/>)"
      R"(<ds:DigestValue>PHI+PGE+eDwvYT48L3I+</ds:DigestValue></ds:Reference></ds:SignedInfo>)"
      R"(<ds:SignatureValue>VkNFUlRfQ21zQmxrRGV0U2lnbk1lbSMx</ds:SignatureValue></ds:Signature>)"
      "<a>x</a></r>\n";
  EXPECT_EQ(sign(id, "<r><a>x</a></r>"), expected);
  EXPECT_EQ(Gost().lastInput("VCERT_CmsBlkDetSignMem"), signedInfo);
  // The logged call shows which certificate was asked to sign; the serial number ties it to the
  // one the session uses.
  EXPECT_TRUE(AnyLineHas(CallsOf(Gost(), "VCERT_CmsBlkDetSignMem"), "serial=0A1B2C3D"))
      << testing::PrintToString(CallsOf(Gost(), "VCERT_CmsBlkDetSignMem"));
}

TEST_F(SignXmlTest, SignatureMethodComesFromTheKeyAlgorithmText) {
  const std::string gost = "urn:velk:gostr34.10-2012";
  const std::string rsa = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
  // The GOST names are recognised inside a longer text, as the third row shows, and both key sizes
  // give the same method URI. RSA has to be the whole text; the next test has the near misses.
  const struct {
    std::string keyAlgorithm;
    std::string method;
  } known[] = {
      {"GOST R 34.10-2012 (256 bit)", gost},
      {"GOST R 34.10-2012 (512 bit)", gost},
      {"Key GOST R 34.10-2012 (512 bit), hash 34.11-2012", gost},
      {"RSA", rsa},
  };
  for (const auto& c : known) {
    SCOPED_TRACE(c.keyAlgorithm);
    FakeCertificate certificate;
    certificate.keyAlgorithm = c.keyAlgorithm;
    // The certificate is set before the session is opened, and each row opens its own session, so
    // no row can sign with the certificate of the row before.
    Gost().setFindResult({certificate});
    const std::string document = sign(openSession(), "<r/>");
    EXPECT_EQ(TextsBetween(document, "<ds:SignatureMethod Algorithm=\"", "\""), std::vector<std::string>{c.method});
  }
}

TEST_F(SignXmlTest, UnknownKeyAlgorithmFailsBeforeTheDocumentIsRead) {
  for (Language language : {Language::Russian, Language::English}) {
    // A language that cannot be switched to is skipped, not failed.
    if (!test_support::UseLanguage(language)) continue;
    const std::string prefix = test_support::InLanguage(language, "Неизвестный алгоритм ", "The unknown algorithm  ");
    // Each text is close to an accepted one but differs by a trailing blank, letter case, a suffix
    // or an absent key size. The last row holds single-byte Cyrillic, which must come back
    // readable in the message. The message quotes the algorithm unchanged, so "RSA " keeps its
    // blank.
    const struct {
      std::string keyAlgorithm;
      std::string shown;
    } unknown[] = {
        {"RSA ", "RSA "},
        {"rsa", "rsa"},
        {"RSA-2048", "RSA-2048"},
        {"GOST R 34.10-2012", "GOST R 34.10-2012"},
        {"GOST R 34.10-2012 (256 BIT)", "GOST R 34.10-2012 (256 BIT)"},
        {"\xC3\xCE\xD1\xD2 \xD0 34.10-2012", "ГОСТ Р 34.10-2012"},
    };
    for (const auto& c : unknown) {
      SCOPED_TRACE(c.shown);
      FakeCertificate certificate;
      certificate.keyAlgorithm = c.keyAlgorithm;
      Gost().setFindResult({certificate});
      // This input would also fail in the parser. Getting the algorithm message instead proves
      // that the key is judged first.
      EXPECT_EQ(signFailure(openSession(), "<not well formed"), prefix + c.shown);
    }
  }
  EXPECT_TRUE(CallsOf(Gost(), "VCERT_CmsBlkDetSignMem").empty());
}

// Where the signature goes, and what its digest value covers.
TEST_F(SignXmlTest, SignatureBecomesTheRootsFirstElementChild) {
  const std::string older = std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace +
                            "\"><ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>";
  // The new signature goes before the root's first element child, so text, comments and processing
  // instructions ahead of that child stay ahead of it; without an element child it goes last. The
  // digest covers a different text from the one written: comments, whitespace-only text (even
  // under xml:space="preserve"), unused namespace declarations and existing signatures at any
  // depth are left out. For example, "<r><a> </a>...</r>" keeps its blank in the document but is
  // digested with "<a></a>".
  const struct {
    std::string document;
    std::string skeleton;
    std::string canonical;
  } cases[] = {
      {"<r/>", "<r>[S new]</r>", "<r></r>"},
      {"<r>text</r>", "<r>text[S new]</r>", "<r>text</r>"},
      {"<r>text<a/>tail</r>", "<r>text[S new]<a/>tail</r>", "<r>text<a></a>tail</r>"},
      {"<r><!--note--><?pi x?><a><b/></a></r>", "<r><!--note--><?pi x?>[S new]<a><b/></a></r>",
       "<r><?pi x?><a><b></b></a></r>"},
      {"<r>\n  <a>x</a>\n  <b>y</b>\n</r>", "<r>[S new]<a>x</a><b>y</b></r>", "<r><a>x</a><b>y</b></r>"},
      {"<r><a> </a><b xml:space=\"preserve\">  <c/>  </b></r>",
       "<r>[S new]<a> </a><b xml:space=\"preserve\">  <c/>  </b></r>",
       "<r><a></a><b xml:space=\"preserve\"><c></c></b></r>"},
      {"<r>" + older + "<a/></r>", "<r>[S new][S AAAA]<a/></r>", "<r><a></a></r>"},
      {"<r><a/>" + older + "</r>", "<r>[S new]<a/>[S AAAA]</r>", "<r><a></a></r>"},
      {"<r><a>" + older + "</a></r>", "<r>[S new]<a>[S AAAA]</a></r>", "<r><a></a></r>"},
      {"<p:r xmlns:p=\"urn:p\" xmlns:unused=\"urn:u\"><p:a/></p:r>",
       "<p:r xmlns:p=\"urn:p\" xmlns:unused=\"urn:u\">[S new]<p:a/></p:r>",
       "<p:r xmlns:p=\"urn:p\"><p:a></p:a></p:r>"},
  };
  // The older signature is somebody else's.
  Gost().setMessageInfo(1, {FakeMessageSigner{std::string("CN=Other"), std::string("99")}});
  const std::string id = openSession();
  // Counts the sign calls, because the fake numbers its outputs. The third row's signature value
  // is therefore Base64Of("VCERT_CmsBlkDetSignMem#3"), and every row must sign exactly once to
  // keep the two counts in step.
  int signing = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const std::string document = sign(id, c.document);
    std::string skeleton = Skeleton(document);
    const std::string newValue = Base64Of("VCERT_CmsBlkDetSignMem#" + std::to_string(++signing));
    const size_t value = skeleton.find(newValue);
    // With the numbered value replaced by "new", the expected skeletons do not depend on the order
    // of the rows. The check for npos comes first because replace() would throw on it; an
    // unexpected value then shows up as a plain mismatch below.
    if (value != std::string::npos) skeleton.replace(value, newValue.size(), "new");
    EXPECT_EQ(skeleton, "<?xml version=\"1.0\"?>\n" + c.skeleton + "\n");
    const std::vector<std::string> digests = TextsBetween(document, "<ds:DigestValue>", "</ds:DigestValue>");
    // Stops before front() is called on an empty vector. The front entry belongs to the new
    // signature, since the older ones in these rows have no DigestValue.
    ASSERT_FALSE(digests.empty());
    EXPECT_EQ(DecodedBase64(digests.front()), c.canonical);
  }
}

// An existing signature whose first CMS signer is the active certificate
// stops the signing; anything else about it does not.
TEST_F(SignXmlTest, RefusesADocumentTheActiveCertificateSignedAlready) {
  const std::string issuer = kFakePkiDefaultIssuer;
  const std::string serial = kFakePkiDefaultSerialNumber;
  const auto signatureWithValue = [](const std::string& value) {
    return std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\"><ds:SignatureValue>" + value +
           "</ds:SignatureValue></ds:Signature>";
  };
  // Same namespace under another prefix, and placed below the root in its row, so the search must
  // go by namespace and look at every depth.
  const std::string other = "<x:Signature xmlns:x=\"" + std::string(kDsNamespace) +
                            "\"><x:SignedInfo/><x:SignatureValue>AAAA</x:SignatureValue></x:Signature>";
  for (Language language : {Language::Russian, Language::English}) {
    if (!test_support::UseLanguage(language)) continue;
    const std::string alreadySigned = test_support::InLanguage(
        language, " Документ уже подписан данным сертификатом пользователя", "The signature has been set already by the user");
    const std::string decodingError = test_support::InLanguage(language, "Ошибка раскодирования", "Decoding error");
    // Issuer and serial number must both match, and on the first signer. A message that the
    // provider fails to list does not block signing, even though the signers set for that row
    // would match. A signature value that does not decode does block it: the decoder accepts
    // neither line breaks nor blanks.
    const struct {
      const char* why;
      std::string document;
      std::vector<FakeMessageSigner> signers;
      uint32_t listingResult;
      std::string failure;  // empty: it signs
    } cases[] = {
        {"first signer is the active certificate", "<r>" + signatureWithValue("AAAA") + "</r>",
         {{issuer, serial}, {std::string("CN=Other"), std::string("1")}}, 0, alreadySigned},
        {"any prefix, anywhere", "<r><a>" + other + "</a></r>", {{issuer, serial}}, 0, alreadySigned},
        {"only the first signer counts", "<r>" + signatureWithValue("AAAA") + "</r>",
         {{std::string("CN=Other"), std::string("1")}, {issuer, serial}}, 0, ""},
        {"same serial number, other issuer", "<r>" + signatureWithValue("AAAA") + "</r>",
         {{std::string("CN=Other"), serial}}, 0, ""},
        {"same issuer, other serial number", "<r>" + signatureWithValue("AAAA") + "</r>",
         {{issuer, std::string("0A1B2C3E")}}, 0, ""},
        {"no signers", "<r>" + signatureWithValue("AAAA") + "</r>", {}, 0, ""},
        {"a message the provider cannot read", "<r>" + signatureWithValue("AAAA") + "</r>",
         {{issuer, serial}}, 0xE0000005, ""},
        {"value in base64 lines", "<r>" + signatureWithValue("AAAA\nAAAA") + "</r>", {}, 0, decodingError},
        {"value with a blank", "<r>" + signatureWithValue("AAAA AAAA") + "</r>", {}, 0, decodingError},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.why);
      Gost().setMessageInfo(1, c.signers);
      // Set for every row, zero included, so that the failing result of one row does not carry
      // over to the next.
      Gost().setResult("VCERT_CmsBlkMsgInfMem", c.listingResult);
      const std::string id = openSession();
      // Rows that sign leave calls in the log; without clearing it, the check below for no signing
      // call would see those of earlier rows.
      Gost().clearCallLog();
      if (c.failure.empty()) {
        // The first signature must start directly after "<r>". The prefix is 21 characters of
        // declaration, a line break and 3 for the tag, so the expected offset is 25.
        EXPECT_EQ(Skeleton(sign(id, c.document)).find("[S "), std::string("<?xml version=\"1.0\"?>\n<r>").size());
      } else {
        EXPECT_EQ(signFailure(id, c.document), c.failure);
        EXPECT_TRUE(CallsOf(Gost(), "VCERT_CmsBlkDetSignMem").empty());
      }
    }
  }
}

// The library's own reason follows the place, when it gave one.
TEST_F(SignXmlTest, DocumentThatIsNotXmlFailsInTheParser) {
  const std::string id = openSession();
  for (const char* document : {"<r>", "<r></s>", "text", "<r/><r/>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"}) {
    SCOPED_TRACE(document);
    const std::string failure = signFailure(id, document);
    const std::string place = " 270 : xmlReadMemory. ";
    ASSERT_NE(failure.find(place), std::string::npos) << failure;
    // Something must follow the place, but its wording is the library's own and is not pinned
    // here.
    EXPECT_GT(failure.size(), failure.find(place) + place.size());
  }
  const std::string empty = signFailure(id, "");
  // An empty document gives the place alone, without the full stop and blank that introduce a
  // reason.
  EXPECT_EQ(empty.substr(empty.find(" 270")), " 270 : xmlReadMemory");
}

TEST_F(SignXmlTest, SessionFailuresComeFirst) {
  EXPECT_FALSE(signFailure("no such session", "<r/>").empty());
  // The session still opens with this result set; the failed certificate lookup is reported by the
  // sign call.
  Gost().setResult("VCERT_FindCert", 0xE0000007);
  const std::string id = openSession();
  EXPECT_NE(signFailure(id, "<r/>").find("VCERT_FindCert"), std::string::npos);
  // The same session is used again once the lookup works. It must now get as far as the signing
  // call, so the earlier failure must not stick to the session.
  Gost().setResult("VCERT_FindCert", 0);
  Gost().setResult("VCERT_CmsBlkDetSignMem", 0xE0000008);
  EXPECT_NE(signFailure(id, "<r/>").find("VCERT_CmsBlkDetSignMem"), std::string::npos);
}

}  // namespace
