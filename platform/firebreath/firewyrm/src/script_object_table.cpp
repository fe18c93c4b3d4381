/*
 * Keeps two maps in step: entries by id, and ids by object, so that an object handed over again
 * finds its id and only its count grows. Ids rise from 1 and are not used again, even after
 * clear(), so a stale id cannot reach a newer object.
 */
#include "script_object_table.h"

#include <string>

#include "message_error.h"

namespace firewyrm {

std::int64_t ScriptObjectTable::handOver(std::int64_t instance, const FB::JSAPIPtr& object) {
  const FB::JSAPIWeakPtr key(object);
  const auto known = m_ids.find(key);
  if (known != m_ids.end()) {
    ++m_entries.at(known->second).handOvers;
    return known->second;
  }
  const std::int64_t id = m_nextId++;
  m_entries.emplace(id, Entry{instance, key, 1});
  m_ids.emplace(key, id);
  return id;
}

const ScriptObjectTable::Entry& ScriptObjectTable::find(std::int64_t id) const {
  const auto entry = m_entries.find(id);
  if (entry == m_entries.end()) throw MessageError("No such object: " + std::to_string(id));
  return entry->second;
}

ScriptObjectTable::Entry ScriptObjectTable::release(std::int64_t id, std::int64_t count) {
  const Entry& held = find(id);
  // Handed over 3 times, an object accepts a count of 1 to 3: 2 leaves one hand-over, 3 removes
  // the entry.
  if (count < 1 || count > held.handOvers) {
    throw MessageError("Object " + std::to_string(id) + " was handed over " + std::to_string(held.handOvers) +
                       " times, not " + std::to_string(count));
  }
  Entry released{held.instance, held.object, count};
  if (count == held.handOvers) {
    // The id goes first, since `held` refers into the entry erased next.
    m_ids.erase(held.object);
    m_entries.erase(id);
  } else {
    m_entries.at(id).handOvers -= count;
  }
  return released;
}

void ScriptObjectTable::removeInstance(std::int64_t instance) {
  for (auto entry = m_entries.begin(); entry != m_entries.end();) {
    if (entry->second.instance == instance) {
      m_ids.erase(entry->second.object);
      entry = m_entries.erase(entry);
    } else {
      ++entry;
    }
  }
}

void ScriptObjectTable::clear() {
  m_entries.clear();
  m_ids.clear();
}

}  // namespace firewyrm
