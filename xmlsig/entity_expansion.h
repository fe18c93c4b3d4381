// How far a document's entity references would grow it. The parser keeps
// each reference as it stands (nothing is substituted), so the parsed tree
// stays as small as the text; the canonical form, a node's content and an
// attribute's value then write out the whole replacement text of every
// reference, as often as it is used. A small document can so stand for
// gigabytes.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>

namespace xml_signature {

// EntityExpansionOf: the bytes that the entity references of `document`,
// in element content and in attribute values, stand for: each reference
// counts the replacement text of its entity with the references inside it
// expanded in turn. A reference to an entity without replacement text (an
// external one, never loaded) counts nothing. Saturates at UINT64_MAX,
// which a reference loop also answers.
uint64_t EntityExpansionOf(const xmlDoc& document);

// RequireModestEntityExpansion throws ArdelException when the entity
// references of `document`, parsed from `inputBytes` bytes, stand for more
// than a fixed allowance and more than a small multiple of the input.
void RequireModestEntityExpansion(const xmlDoc& document, size_t inputBytes);

}  // namespace xml_signature
