// A document written out as text.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace xml_signature {

// SerialisedDocument: what xmlDocDumpMemory writes for `document` (an XML
// declaration, no added indentation, the declared encoding), written
// straight into the text answered, without the library's own whole copy.
// An encoding the library cannot write throws ArdelLibXml2Exception
// (failureLine, "xmlDocDumpMemory").
std::string SerialisedDocument(xmlDoc& document, int failureLine);

}  // namespace xml_signature
