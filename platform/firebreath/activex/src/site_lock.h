// The site lock of the pre-approved control: what the control's site says
// of its page, against the domains registration allowed for the control
// (sites/allowed_domains.h).
#pragma once

#include <unknwn.h>

#include <optional>
#include <string>

namespace activex {

// The URL of the page the site holds the control in: the display name of
// the container's moniker (IOleClientSite), else the LocationURL of the
// web browser the site serves (SID_SWebBrowserApp). None for a site that
// names no page, such as a script host's.
std::optional<std::wstring> PageUrlOfSite(IUnknown* site);

// Empty when a control of `classId` may run for `site`: no site, a site
// that names no page, or a page on the allowed list (sites/site_rule.h); else
// the refusal's text.
std::wstring SiteRefusalFor(IUnknown* site, const std::wstring& classId);

}  // namespace activex
