// Adding an enveloped signature to a document, with a session's active
// certificate.
#pragma once

#include <string>

#include "provider/session_value.h"

namespace xml_signature {

// SignXmlDocument answers `document` with a new ds:Signature as the first
// element child of its root, made with the session's active certificate.
// Every failure throws; a document already signed with that certificate
// throws ArdelException.
std::wstring SignXmlDocument(sessionValue& session, const std::wstring& document);

}  // namespace xml_signature
