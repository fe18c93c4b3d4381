/*
 * Merges two registry texts by parsing both, laying one tree over the other key by key, and
 * writing the result.
 */
#include "registry_merge.h"

#include "registry_file.h"

namespace win32_standin {

namespace {

void MergeKey(RegistryKey& into, const RegistryKey& additions) {
  for (const NamedRegistryValue& value : additions.values()) into.setValue(value.name, value.value);
  for (const RegistryKey& subkey : additions.subkeys()) MergeKey(into.createKey(subkey.name()), subkey);
}

}  // namespace

std::string MergeRegistryFiles(std::string_view hive, std::string_view additions) {
  const RegistryKey original = hive.empty() ? RegistryKey() : ParseRegistryFile(hive);
  RegistryKey merged = original;
  MergeKey(merged, ParseRegistryFile(additions));
  // Returning the given text when nothing changed keeps its comments and layout, which parsing
  // drops.
  return merged == original ? std::string(hive) : SerialiseRegistryFile(merged);
}

}  // namespace win32_standin
