// The enveloped signature this system writes: its identifiers and the exact
// texts of its signed information and of its signature element.
#pragma once

#include <string>

namespace xml_signature {

constexpr char kNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char kExclusiveCanonicalization[] = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr char kEnvelopedTransform[] = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr char kRsaSha1Method[] = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr char kGostMethod[] = "urn:velk:gostr34.10-2012";
// The digest value is the base64 text of the canonical document, no hash.
constexpr char kBase64Digest[] = "urn:ietf:base64";

// SignatureMethodFor answers the method for the provider's key-algorithm
// text (Windows-1251); an unknown algorithm throws ArdelException.
std::string SignatureMethodFor(const std::string& keyAlgorithm);

// SignedInfoBody: the children of ds:SignedInfo, as text.
std::string SignedInfoBody(const std::string& signatureMethod, const std::string& digestValue);

// SignedInfoText: the bytes that are signed, ds:SignedInfo declaring the
// namespace itself, which is its exclusive canonical form in the document.
std::string SignedInfoText(const std::string& body);

// SignatureElementText: the ds:Signature that goes into the document.
std::string SignatureElementText(const std::string& body, const std::string& signatureValue);

}  // namespace xml_signature
