#include "xmlsig/xml_verifier.h"

#include <libxml/xpathInternals.h>

#include "common/ardel_exception.h"
#include "common/base64.h"
#include "common/message_language.h"
#include "common/text_conversion.h"
#include "xmlsig/signature_nodes.h"
#include "xmlsig/xml_document.h"
#include "xmlsig/xml_parser_guard.h"
#include "xmlsig/xml_signature_format.h"
#include "xmlsig/xpath_queries.h"

namespace xml_signature {

namespace {

const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The parts of one signature, as read from it.
struct SignatureParts {
  std::string digestValue;
  std::string canonicalizationMethod;
  std::string signatureMethod;
  std::string transform;
  std::string digestMethod;
  std::string signatureValue;
};

XPathObjPtr EvalFrom(xmlNodePtr node, const char* expression, xmlXPathContext& context) {
  return XPathObjPtr(xmlXPathNodeEval(node, XmlText(expression), &context));
}

// Reads the six parts; answers the texts of those that are undefined.
std::wstring ReadParts(xmlNodePtr signature, xmlNodePtr signedInfo, xmlXPathContext& context,
                       SignatureParts& parts) {
  const auto content = [&](xmlNodePtr from, const char* expression, std::string& value, const wchar_t* name) {
    XPathObjPtr found = EvalFrom(from, expression, context);
    return GetXPathContent(found, value, name);
  };
  const auto algorithm = [&](const char* expression, std::string& value, const wchar_t* name) {
    XPathObjPtr found = EvalFrom(signedInfo, expression, context);
    return GetXPathAttribute(found, "Algorithm", value, name);
  };
  std::wstring undefined = content(signedInfo, ".//ds:Reference/ds:DigestValue", parts.digestValue, L"DigestValue");
  undefined += algorithm(".//ds:CanonicalizationMethod", parts.canonicalizationMethod, L"CanonicalizationMethod");
  undefined += algorithm(".//ds:SignatureMethod", parts.signatureMethod, L"SignatureMethod");
  undefined += algorithm(".//ds:Reference/ds:Transforms/ds:Transform", parts.transform, L"Transform");
  undefined += algorithm(".//ds:Reference/ds:DigestMethod", parts.digestMethod, L"DigestMethod");
  undefined += content(signature, ".//ds:SignatureValue", parts.signatureValue, L"SignatureValue");
  return undefined;
}

// The signature method is left to the provider, which judges the CMS signature.
void CheckAlgorithms(const SignatureParts& parts, XmlSignatureCheck& check) {
  const struct {
    bool accepted;
    const wchar_t* refusal;
  } tests[] = {
      {parts.canonicalizationMethod.find("xml-exc-c14n#") != std::string::npos,
       L"Недопустимый алгоритм канонизации. "},
      {parts.transform == kEnvelopedTransform, L"Недопустимый алгоритм дополнительного преобразования. "},
      {parts.digestMethod == kBase64Digest, L"Недопустимый алгоритм вычисления хэш-значения. "},
  };
  for (const auto& test : tests) {
    if (test.accepted) continue;
    check.error |= kMalformedSignature;
    check.message += test.refusal;
  }
}

std::wstring WideFromProvider(const ProviderText& text) {
  return Cp1251ToWide(reinterpret_cast<const char*>(text.c_str()));
}

// The library's text goes as soon as it is copied.
std::vector<uint8_t> CanonicalBytes(xmlDoc& document, int failureLine) {
  const CharObjPtr canonical = ExclusiveCanonicalForm(document, failureLine);
  return std::vector<uint8_t>(canonical.get(), canonical.get() + canonical.size());
}

// The provider's judgement of the CMS signature over `signedInfo`, which
// leaves its signature for a document of its own.
void CheckCmsSignature(sessionValue& session, xmlDoc& signatures, xmlNodePtr signedInfo,
                       const std::string& signatureValue, XmlSignatureCheck& check) {
  DocObjPtr signedInfoDocument = NewDocumentBeside(signatures, 200);
  xmlDocSetRootElement(signedInfoDocument.get(), signedInfo);
  // Alone in its document, the element declares the prefix it uses on its
  // own start tag: the text the signer signed.
  const std::vector<uint8_t> content = CanonicalBytes(*signedInfoDocument, 205);
  std::vector<uint8_t> cms;
  Base64Decode(signatureValue, cms);
  std::unique_ptr<SignerRecord> signer;
  try {
    session.verifyDetached(content, cms, signer);
  } catch (const ArdelExceptionSignVerify& rejection) {
    check.error = static_cast<int32_t>(rejection.errorCode());
    check.message = rejection.wideWhat();
    return;
  }
  check.signer = XmlSigner{reinterpret_cast<const char*>(signer->serialNumber().c_str()),
                           WideFromProvider(signer->subject()), WideFromProvider(signer->issuer())};
}

// Checks one signature; false when it has no single ds:SignedInfo, which
// ends the examination.
bool CheckSignature(sessionValue& session, xmlDoc& signatures, xmlNodePtr signature, xmlXPathContext& context,
                    const std::string& expectedDigestValue, std::vector<XmlSignatureCheck>& checks) {
  XPathObjPtr signedInfoSelection = EvalFrom(signature, ".//ds:SignedInfo", context);
  if (!signedInfoSelection || signedInfoSelection->nodesetval == nullptr ||
      signedInfoSelection->nodesetval->nodeNr != 1) {
    return false;
  }
  xmlNodePtr signedInfo = signedInfoSelection->nodesetval->nodeTab[0];

  XmlSignatureCheck check;
  SignatureParts parts;
  check.message = ReadParts(signature, signedInfo, context, parts);
  if (!check.message.empty()) check.error = kMalformedSignature;
  if (check.error == 0) CheckAlgorithms(parts, check);
  if (check.error == 0 && parts.digestValue != expectedDigestValue) {
    check.error = kDigestMismatch;
    check.message = L"Нарушена целостность документа. ";
  }
  // As large as the document, and of no more use.
  parts.digestValue = std::string();
  if (check.error == 0) {
    // The element moves to a document that frees it: the selection must not
    // refer to it any more.
    signedInfoSelection->nodesetval->nodeTab[0] = nullptr;
    CheckCmsSignature(session, signatures, signedInfo, parts.signatureValue, check);
  }
  checks.push_back(std::move(check));
  return true;
}

// Moves every signature element of the input document under the root of
// `signatures`, in document order, one inside another included.
void MoveSignatures(const std::vector<xmlNodePtr>& selection, xmlNodePtr signaturesRoot) {
  for (xmlNodePtr signature : selection) {
    xmlUnlinkNode(signature);
    if (xmlAddChild(signaturesRoot, signature) == nullptr) {
      // Those still inside it go with it.
      xmlFreeNode(signature);
      throw ArdelLibXml2Exception(131, "xmlAddChild");
    }
  }
}

}  // namespace

std::vector<XmlSignatureCheck> VerifyXmlDocument(sessionValue& session, const DocumentText& document) {
  const XmlParserGuard guard;
  // The input document lives to the end: a moved signature may use a
  // namespace declared on one of its former ancestors.
  DocObjPtr input = ParseDocument(document, 110);
  const SignatureNodes nodes = FindSignatureNodes(*input);
  if (nodes.signatures.empty()) {
    throw ArdelException(LocalizedText(L"Документ не подписан", L"Document is not signed"));
  }

  DocObjPtr signatures = NewDocumentBeside(*input, 120);
  xmlNodePtr signaturesRoot = xmlNewNode(nullptr, XmlText("Signatures"));
  if (signaturesRoot == nullptr) throw ArdelLibXml2Exception(121, "xmlNewNode");
  xmlDocSetRootElement(signatures.get(), signaturesRoot);
  MoveSignatures(nodes.signatures, signaturesRoot);

  // As the signer computed it: without signatures and whitespace-only text.
  const std::string expectedDigestValue = DigestValueWithout(*input, nodes.whitespaceTexts, 140);

  const CtxtObjPtr context(xmlXPathNewContext(signatures.get()));
  if (!context) throw ArdelLibXml2Exception(147, "xmlXPathNewContext");
  if (xmlXPathRegisterNs(context.get(), XmlText("ds"), XmlText(kNamespace)) != 0) {
    throw ArdelLibXml2Exception(150, "xmlXPathRegisterNs");
  }
  const XPathObjPtr found(xmlXPathEvalExpression(XmlText("//ds:Signature"), context.get()));

  std::vector<XmlSignatureCheck> checks;
  const int32_t count = found && found->nodesetval != nullptr ? found->nodesetval->nodeNr : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!CheckSignature(session, *signatures, found->nodesetval->nodeTab[i], *context, expectedDigestValue, checks)) {
      break;
    }
  }
  return checks;
}

}  // namespace xml_signature
