// Adding an enveloped signature to a document, with a session's active
// certificate.
#pragma once

#include <string>

#include "provider/session_value.h"
#include "xmlsig/document_text.h"

namespace xml_signature {

// SignXmlDocument answers `document` with a new ds:Signature as the first
// element child of its root, made with the session's active certificate,
// as UTF-8 text up to the first NUL of what the library writes. Every
// failure throws; a document already signed with that certificate throws
// ArdelException, a written document that is not UTF-8 (one declared in
// another encoding) std::range_error "bad conversion".
std::string SignXmlDocument(sessionValue& session, const DocumentText& document);

}  // namespace xml_signature
