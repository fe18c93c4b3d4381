// Checking the enveloped signatures of a document, one by one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "provider/session_value.h"
#include "xmlsig/document_text.h"

namespace xml_signature {

// The codes of a signature's check besides 0 (valid) and the provider's own.
constexpr int32_t kMalformedSignature = 15;
constexpr int32_t kDigestMismatch = 16;

// The certificate that made a signature the provider accepted.
struct XmlSigner {
  std::string serialNumber;  // as the provider gave it
  std::wstring subject;
  std::wstring issuer;
};

struct XmlSignatureCheck {
  // 0, 15, 16, or the provider's result code read as signed.
  int32_t error = 0;
  std::wstring message;
  std::optional<XmlSigner> signer;
};

// VerifyXmlDocument checks the signatures of `document` in document order,
// up to the first one without exactly one ds:SignedInfo. What is wrong with
// a signature is in its check; a document without signatures, and failures
// of the library, the session or the provider context, throw.
std::vector<XmlSignatureCheck> VerifyXmlDocument(sessionValue& session, const DocumentText& document);

}  // namespace xml_signature
