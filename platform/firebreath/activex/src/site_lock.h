// The site lock of the pre-approved control: what the control's site says
// of its page, and the domains registration allowed for the control
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Ext\Stats\{class}\iexplore\AllowedDomains).
#pragma once

#include <unknwn.h>

#include <optional>
#include <string>
#include <vector>

namespace activex {

// The URL of the page the site holds the control in: the display name of
// the container's moniker (IOleClientSite), else the LocationURL of the
// web browser the site serves (SID_SWebBrowserApp). None for a site that
// names no page, such as a script host's.
std::optional<std::wstring> PageUrlOfSite(IUnknown* site);

// The subkeys of the class's AllowedDomains key; none when it is missing.
std::vector<std::wstring> AllowedDomains(const std::wstring& classId);

// Empty when a control of `classId` may run for `site`: no site, a site
// that names no page, or a page on the allowed list (site_rule.h); else
// the refusal's text.
std::wstring SiteRefusalFor(IUnknown* site, const std::wstring& classId);

}  // namespace activex
