// Which pages may use the plug-in, apart from the browser and the registry:
// a page may when its URL's host is on the allowed list registration wrote.
//
// An entry names a domain: it allows that host and every host below it
// ("example.com" allows "example.com" and "www.example.com", not
// "badexample.com"); "*" allows every page, one without a host (a file)
// too. Hosts and entries compare without regard to ASCII case, ports and a
// final dot.
#pragma once

#include <string>
#include <vector>

namespace FB::sites {

// The host of an absolute URL ("https://user@Www.Example.com:8443/a" gives
// "www.example.com", "https://[::1]/" gives "[::1]"); empty for a URL
// without one ("file:///C:/page.html", "about:blank").
std::wstring HostOfUrl(const std::wstring& url);

bool DomainAllows(const std::wstring& entry, const std::wstring& host);

// Whether an entry of `allowed` lets the page at `url` (or of an origin
// such as "https://x.example") use the plug-in.
bool SiteAllowed(const std::wstring& url, const std::vector<std::wstring>& allowed);

}  // namespace FB::sites
