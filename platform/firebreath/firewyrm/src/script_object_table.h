// The script objects handed to the page, by id, with how many times each
// was handed over: the page gives them back by count. Holds them weakly
// (the instance's host keeps them alive) and locks nothing: the binding's
// lock guards it.
#pragma once

#include <APITypes.h>

#include <cstdint>
#include <map>
#include <memory>

namespace firewyrm {

class ScriptObjectTable {
 public:
  struct Entry {
    std::int64_t instance;
    FB::JSAPIWeakPtr object;
    std::int64_t handOvers;
  };

  // The object's id, the same while the page holds it; one more hand-over.
  std::int64_t handOver(std::int64_t instance, const FB::JSAPIPtr& object);
  // Throw MessageError for an id the page does not hold.
  const Entry& find(std::int64_t id) const;
  // Gives back `count` hand-overs, all or none; the entry goes with the last.
  Entry release(std::int64_t id, std::int64_t count);
  void removeInstance(std::int64_t instance);
  void clear();

 private:
  std::int64_t m_nextId = 1;
  std::map<std::int64_t, Entry> m_entries;
  // By control block, which outlives the object while a weak pointer remains.
  std::map<FB::JSAPIWeakPtr, std::int64_t, std::owner_less<FB::JSAPIWeakPtr>> m_ids;
};

}  // namespace firewyrm
