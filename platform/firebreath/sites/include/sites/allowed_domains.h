// The domains registration allowed for a control class: the subkeys of
// HKCU\Software\Microsoft\Windows\CurrentVersion\Ext\Stats\{class}\iexplore\AllowedDomains,
// which every binding's site check reads.
#pragma once

#include <string>
#include <vector>

namespace FB::sites {

// None when the key is missing.
std::vector<std::wstring> AllowedDomains(const std::wstring& classId);

}  // namespace FB::sites
