// The site lock's rule, apart from COM and the registry: a page may use the
// control when its URL's host is on the allowed list.
//
// An entry names a domain: it allows that host and every host below it
// ("example.com" allows "example.com" and "www.example.com", not
// "badexample.com"); "*" allows every page, one without a host (a file)
// too. Hosts and entries compare without regard to ASCII case, ports and a
// final dot.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace activex {

// The host of an absolute URL ("https://user@Www.Example.com:8443/a" gives
// "www.example.com", "https://[::1]/" gives "[::1]"); empty for a URL
// without one ("file:///C:/page.html", "about:blank").
std::wstring HostOfUrl(const std::wstring& url);

bool DomainAllows(const std::wstring& entry, const std::wstring& host);

// Empty when `allowed` lets the page at `url` use the control, else the
// text every member then fails with.
std::optional<std::wstring> SiteRefusal(const std::wstring& url, const std::vector<std::wstring>& allowed);

}  // namespace activex
