// Nodes taken out of a document's tree, for good or for a while.
#pragma once

#include <libxml/tree.h>

#include <vector>

namespace xml_signature {

// OutermostOf: the nodes of `nodes` (in document order) that stand inside
// none of the others.
std::vector<xmlNodePtr> OutermostOf(const std::vector<xmlNodePtr>& nodes);

// DetachedNodes takes nodes out of their tree, each with its subtree, and
// puts every one back where it stood when it goes, also when an exception
// leaves the scope: a document can be canonicalised without them and still
// be written out whole.
class DetachedNodes {
 public:
  // `nodes`: tree nodes, none inside another.
  explicit DetachedNodes(const std::vector<xmlNodePtr>& nodes);
  DetachedNodes(const DetachedNodes&) = delete;
  DetachedNodes& operator=(const DetachedNodes&) = delete;
  ~DetachedNodes();

 private:
  struct Place {
    xmlNodePtr node;
    xmlNodePtr parent;
    xmlNodePtr previous;
    xmlNodePtr next;
  };
  // In the order they were taken out, put back in the reverse order: each
  // then finds its neighbours as they were when it left.
  std::vector<Place> m_places;
};

}  // namespace xml_signature
