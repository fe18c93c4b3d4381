#include "xmlsig/entity_expansion.h"

#include <libxml/entities.h>

#include <limits>
#include <unordered_map>

#include "common/ardel_exception.h"
#include "common/message_language.h"

namespace xml_signature {

namespace {

// The figures later libxml2 versions apply to the same growth while parsing:
// up to a megabyte is always allowed, beyond it five times the input.
constexpr uint64_t kAllowedExpansion = 1000000;
constexpr uint64_t kMaxAmplification = 5;

constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

uint64_t SaturatedAdd(uint64_t a, uint64_t b) { return b > kUnbounded - a ? kUnbounded : a + b; }

// Calls `visit` for every entity reference in the subtree of `root`: the
// nodes of its elements' content and of their attribute values. Only
// elements are descended into: a reference's children are its entity's
// declaration, and a DTD's are declarations too. Iterative, since the tree
// may be as deep as the parser allows.
template <typename Visit>
void ForEachEntityReferenceIn(const xmlNode& root, Visit&& visit) {
  const xmlNode* node = &root;
  while (true) {
    if (node->type == XML_ENTITY_REF_NODE) visit(*node);
    if (node->type == XML_ELEMENT_NODE) {
      for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
          if (part->type == XML_ENTITY_REF_NODE) visit(*part);
        }
      }
      if (node->children != nullptr) {
        node = node->children;
        continue;
      }
    }
    while (node != &root && node->next == nullptr) node = node->parent;
    if (node == &root) return;
    node = node->next;
  }
}

// Counts each entity once, however often it is referenced.
class ExpansionCounter {
 public:
  explicit ExpansionCounter(const xmlDoc& document) : m_document(document) {}

  // The expansion of the nodes from `first` on, with their subtrees.
  uint64_t ofList(const xmlNode* first) {
    uint64_t total = 0;
    for (const xmlNode* node = first; node != nullptr; node = node->next) {
      ForEachEntityReferenceIn(*node, [&](const xmlNode& reference) {
        const xmlEntity* entity = xmlGetDocEntity(&m_document, reference.name);
        if (entity != nullptr) total = SaturatedAdd(total, ofEntity(*entity));
      });
    }
    return total;
  }

 private:
  uint64_t ofEntity(const xmlEntity& entity) {
    const auto known = m_expansions.find(&entity);
    if (known != m_expansions.end()) return known->second;
    // The parser refuses a loop; should one still be there, it has no bound.
    m_expansions[&entity] = kUnbounded;
    const uint64_t own = entity.length > 0 ? static_cast<uint64_t>(entity.length) : 0;
    const uint64_t expansion = SaturatedAdd(own, ofList(entity.children));
    m_expansions[&entity] = expansion;
    return expansion;
  }

  const xmlDoc& m_document;
  std::unordered_map<const xmlEntity*, uint64_t> m_expansions;
};

}  // namespace

uint64_t EntityExpansionOf(const xmlDoc& document) { return ExpansionCounter(document).ofList(document.children); }

void RequireModestEntityExpansion(const xmlDoc& document, size_t inputBytes) {
  const uint64_t expansion = EntityExpansionOf(document);
  if (expansion <= kAllowedExpansion || expansion / kMaxAmplification <= inputBytes) return;
  throw ArdelException(LocalizedText(L"Ссылки на сущности раскрывают документ сверх допустимого размера",
                                     L"Entity references expand the document beyond the allowed size"));
}

}  // namespace xml_signature
