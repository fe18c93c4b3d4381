#include "xmlsig/detached_nodes.h"

#include <unordered_set>

namespace xml_signature {

std::vector<xmlNodePtr> OutermostOf(const std::vector<xmlNodePtr>& nodes) {
  const std::unordered_set<const xmlNode*> all(nodes.begin(), nodes.end());
  std::vector<xmlNodePtr> outermost;
  for (xmlNodePtr node : nodes) {
    bool inside = false;
    for (const xmlNode* parent = node->parent; parent != nullptr && !inside; parent = parent->parent) {
      inside = all.count(parent) != 0;
    }
    if (!inside) outermost.push_back(node);
  }
  return outermost;
}

DetachedNodes::DetachedNodes(const std::vector<xmlNodePtr>& nodes) {
  m_places.reserve(nodes.size());
  for (xmlNodePtr node : nodes) {
    m_places.push_back(Place{node, node->parent, node->prev, node->next});
    xmlUnlinkNode(node);
  }
}

DetachedNodes::~DetachedNodes() {
  // By hand: the library's own insertions merge adjacent text nodes, which
  // would change the tree.
  for (auto place = m_places.rbegin(); place != m_places.rend(); ++place) {
    xmlNodePtr node = place->node;
    node->parent = place->parent;
    node->prev = place->previous;
    node->next = place->next;
    if (place->previous != nullptr) {
      place->previous->next = node;
    } else if (place->parent != nullptr) {
      place->parent->children = node;
    }
    if (place->next != nullptr) {
      place->next->prev = node;
    } else if (place->parent != nullptr) {
      place->parent->last = node;
    }
  }
}

}  // namespace xml_signature
