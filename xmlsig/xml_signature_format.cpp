/*
 * Builds the signature's XML by joining strings, without an XML library. The result of
 * SignedInfoBody is used twice: SignedInfoText wraps it into the bytes to sign,
 * SignatureElementText into the element for the document. Both must get the same body, or the
 * signature would not match the SignedInfo beside it.
 */
#include "xmlsig/xml_signature_format.h"

#include <initializer_list>
#include <string_view>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "common/text_conversion.h"

namespace xml_signature {

namespace {

// Nothing is escaped: the value must hold no double quote, ampersand or less-than sign.
std::string StartTag(const std::string& name, const std::string& attribute, const std::string& value) {
  return "<" + name + " " + attribute + "=\"" + value + "\">";
}

std::string NamespaceStartTag(const std::string& name) { return StartTag(name, "xmlns:ds", kNamespace); }

// The pieces one after the other, in one allocation: the digest value among
// them is as large as the document.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  std::string text;
  text.reserve(length);
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace

std::string SignatureMethodFor(const std::string& keyAlgorithm) {
  // The GOST names may stand anywhere in the text, and both sizes give one method; RSA must be the
  // whole text, so "RSA 2048" throws.
  if (keyAlgorithm.find("GOST R 34.10-2012 (256 bit)") != std::string::npos ||
      keyAlgorithm.find("GOST R 34.10-2012 (512 bit)") != std::string::npos) {
    return kGostMethod;
  }
  if (keyAlgorithm == "RSA") return kRsaSha1Method;
  throw ArdelException(LocalizedText(L"Неизвестный алгоритм ", L"The unknown algorithm  ") +
                       Cp1251ToWide(keyAlgorithm.c_str()));
}

std::string SignedInfoBody(const std::string& signatureMethod, const std::string& digestValue) {
  // Empty elements get a separate end tag, as canonical XML writes them; the short form would
  // change the signed bytes.
  return Joined({StartTag("ds:CanonicalizationMethod", "Algorithm", kExclusiveCanonicalization),
                 "</ds:CanonicalizationMethod>", StartTag("ds:SignatureMethod", "Algorithm", signatureMethod),
                 "</ds:SignatureMethod><ds:Reference><ds:Transforms>",
                 StartTag("ds:Transform", "Algorithm", kEnvelopedTransform), "</ds:Transform></ds:Transforms>",
                 StartTag("ds:DigestMethod", "Algorithm", kBase64Digest), "</ds:DigestMethod><ds:DigestValue>",
                 digestValue, "</ds:DigestValue></ds:Reference>"});
}

std::string SignedInfoText(const std::string& body) {
  return Joined({NamespaceStartTag("ds:SignedInfo"), body, "</ds:SignedInfo>"});
}

std::string SignatureElementText(const std::string& body, const std::string& signatureValue) {
  // SignedInfo inherits the ds prefix here; canonicalised alone, it carries the declaration
  // itself, as in SignedInfoText.
  return Joined({NamespaceStartTag("ds:Signature"), "<ds:SignedInfo>", body, "</ds:SignedInfo><ds:SignatureValue>",
                 signatureValue, "</ds:SignatureValue></ds:Signature>"});
}

}  // namespace xml_signature
