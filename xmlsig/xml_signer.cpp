#include "xmlsig/xml_signer.h"

#include <libxml/parser.h>

#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "common/ardel_exception.h"
#include "common/base64.h"
#include "common/message_language.h"
#include "common/text_conversion.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xmlsig/xml_signature_format.h"
#include "xmlsig/xpath_queries.h"

namespace xml_signature {

namespace {

// The text of every signature value already in the document.
constexpr char kSignatureValueTextSelection[] =
    "(//.) [ ( local-name()='SignatureValue' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#')]/text()";

bool IsFirstSignerOf(sessionValue& session, const std::vector<uint8_t>& cms, const CertificateInfo& certificate) {
  std::vector<std::unique_ptr<SignerRecord>> signers;
  try {
    session.messageSigners(cms, signers);
  } catch (const std::exception&) {
    // A signature the provider cannot read is someone else's.
    return false;
  }
  return !signers.empty() && signers.front()->serialNumber() == certificate.serialNumber() &&
         signers.front()->issuer() == certificate.issuer();
}

void RequireNotSignedWith(sessionValue& session, const CertificateInfo& certificate, DocObjPtr& document) {
  const XPathObjPtr values = EvalXPath(kSignatureValueTextSelection, document);
  if (!values || values->nodesetval == nullptr) return;
  for (int32_t i = 0; i < values->nodesetval->nodeNr; ++i) {
    const CharObjPtr content(xmlNodeGetContent(values->nodesetval->nodeTab[i]));
    std::vector<uint8_t> cms;
    Base64Decode(content ? reinterpret_cast<const char*>(content.get()) : "", cms);
    if (IsFirstSignerOf(session, cms, certificate)) {
      throw ArdelException(LocalizedText(L" Документ уже подписан данным сертификатом пользователя",
                                         L"The signature has been set already by the user"));
    }
  }
}

// The digest value of the document as parsed from `utf8`, after checking
// that no signature in it is the active certificate's.
std::string SignedDigestValue(sessionValue& session, const CertificateInfo& certificate, const std::string& utf8) {
  DocObjPtr document = ParseDocument(utf8, 270);
  RequireNotSignedWith(session, certificate, document);
  RemoveNodesByXPath(kSignatureSelection, document);
  return DigestValueOf(document, 300);
}

std::string SignatureValue(sessionValue& session, const std::string& signedInfo) {
  std::vector<uint8_t> signature;
  session.signBlock(reinterpret_cast<const uint8_t*>(signedInfo.data()), static_cast<uint32_t>(signedInfo.size()),
                    signature, true);
  return Base64Encode(signature.data(), static_cast<int32_t>(signature.size()));
}

// The document parsed from `utf8` again, as it came, with `signatureElement`
// in front of the root's first element child, serialised.
std::wstring WithSignature(const std::string& utf8, const std::string& signatureElement) {
  DocObjPtr document = ReadDocument(utf8);
  xmlNodePtr root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  if (root == nullptr) throw ArdelLibXml2Exception(333, "xmlDocGetRootElement");

  xmlNodePtr parsed = nullptr;
  if (signatureElement.size() <= static_cast<size_t>(std::numeric_limits<int>::max())) {
    // Only the node counts: the result code also reports what the library
    // merely warned about. The text is ours, and its digest value holds the
    // whole document: without HUGE the library refuses a text of 10 MB.
    xmlParseInNodeContext(root, signatureElement.data(), static_cast<int>(signatureElement.size()), XML_PARSE_HUGE,
                          &parsed);
  }
  NodeListPtr signature = OwnNodeList(parsed);
  if (!signature) throw ArdelLibXml2Exception(338, "xmlParseInNodeContext");

  xmlNodePtr firstElement = xmlFirstElementChild(root);
  xmlNodePtr inserted = firstElement != nullptr ? xmlAddPrevSibling(firstElement, signature.get())
                                                : xmlAddChild(root, signature.get());
  if (inserted == nullptr) {
    throw ArdelLibXml2Exception(344, firstElement != nullptr ? "xmlAddPrevSibling" : "xmlAddChild");
  }
  signature.release();  // the document owns it now

  xmlChar* bytes = nullptr;
  int length = 0;
  xmlDocDumpMemory(document.get(), &bytes, &length);
  const CharObjPtr serialised(bytes, length);
  if (!serialised) throw ArdelLibXml2Exception(350, "xmlDocDumpMemory");
  return Utf8ToWide(reinterpret_cast<const char*>(serialised.get()));
}

}  // namespace

std::wstring SignXmlDocument(sessionValue& session, const std::wstring& document) {
  session.prepareSignContext();
  session.loadActiveCertificate();
  const CertificateInfo& certificate = *session.activeCertificate();
  const std::string method = SignatureMethodFor(certificate.keyAlgorithm());

  const XmlParserGuard guard;
  const std::string utf8 = WideToUtf8(document);
  const std::string body = SignedInfoBody(method, SignedDigestValue(session, certificate, utf8));
  const std::string signatureValue = SignatureValue(session, SignedInfoText(body));
  return WithSignature(utf8, SignatureElementText(body, signatureValue));
}

}  // namespace xml_signature
