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
#include "xmlsig/detached_nodes.h"
#include "xmlsig/document_output.h"
#include "xmlsig/signature_nodes.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xmlsig/xml_signature_format.h"

namespace xml_signature {

namespace {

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

void RequireNotSignedWith(sessionValue& session, const CertificateInfo& certificate,
                          const std::vector<xmlNodePtr>& signatureValueTexts) {
  for (xmlNodePtr text : signatureValueTexts) {
    const CharObjPtr content(xmlNodeGetContent(text));
    std::vector<uint8_t> cms;
    Base64Decode(content ? reinterpret_cast<const char*>(content.get()) : "", cms);
    if (IsFirstSignerOf(session, cms, certificate)) {
      throw ArdelException(LocalizedText(L" Документ уже подписан данным сертификатом пользователя",
                                         L"The signature has been set already by the user"));
    }
  }
}

// What the digest value leaves out: the signatures, and whitespace-only text.
std::vector<xmlNodePtr> LeftOutOfDigest(const SignatureNodes& nodes) {
  std::vector<xmlNodePtr> leftOut = OutermostOf(nodes.signatures);
  leftOut.insert(leftOut.end(), nodes.whitespaceTexts.begin(), nodes.whitespaceTexts.end());
  return leftOut;
}

std::string SignatureValue(sessionValue& session, const std::string& signedInfo) {
  std::vector<uint8_t> signature;
  session.signBlock(reinterpret_cast<const uint8_t*>(signedInfo.data()), static_cast<uint32_t>(signedInfo.size()),
                    signature, true);
  return Base64Encode(signature.data(), static_cast<int32_t>(signature.size()));
}

// Puts `signatureElement` into the document, as it came, in front of its
// root's first element child. The text goes once it is parsed.
void InsertSignature(xmlDoc& document, std::string signatureElement) {
  xmlNodePtr root = xmlDocGetRootElement(&document);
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
}

}  // namespace

std::string SignXmlDocument(sessionValue& session, const DocumentText& document) {
  session.prepareSignContext();
  session.loadActiveCertificate();
  const CertificateInfo& certificate = *session.activeCertificate();
  const std::string method = SignatureMethodFor(certificate.keyAlgorithm());

  const XmlParserGuard guard;
  DocObjPtr parsed = ParseDocument(document, 270);
  const SignatureNodes nodes = FindSignatureNodes(*parsed);
  RequireNotSignedWith(session, certificate, nodes.signatureValueTexts);
  std::string body = SignedInfoBody(method, DigestValueWithout(*parsed, LeftOutOfDigest(nodes), 300));
  const std::string signatureValue = SignatureValue(session, SignedInfoText(body));
  std::string signatureElement = SignatureElementText(body, signatureValue);
  body = std::string();  // each of these texts is as large as the document
  InsertSignature(*parsed, std::move(signatureElement));
  return Utf8Text(SerialisedDocument(*parsed, 350));
}

}  // namespace xml_signature
