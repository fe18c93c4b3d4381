// The provider's exports, and which scripts apply to each.
#pragma once

#include <string_view>

namespace fake_pki {

struct ExportTraits {
  const char* name;
  bool returnsResult;  // takes FakePki_SetResult
  bool givesBlock;     // takes FakePki_SetOutput
};

// Null for a name that is no export.
const ExportTraits* FindExport(std::string_view name);

}  // namespace fake_pki
