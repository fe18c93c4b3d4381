/*
 * Decides whether a page's URL falls under a list of domain entries. The host is cut out of the
 * URL once, then compared with the entries, both sides in one canonical form.
 */
#include "sites/site_rule.h"

#include <algorithm>

namespace FB::sites {

namespace {

// Lowers ASCII letters only, so the locale plays no part, and drops one trailing dot:
// "Example.COM." becomes "example.com".
std::wstring Canonical(std::wstring name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; });
  if (!name.empty() && name.back() == L'.') name.pop_back();
  return name;
}

bool IsSchemeCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
         c == L'-' || c == L'.';
}

}  // namespace

std::wstring HostOfUrl(const std::wstring& url) {
  const size_t colon = url.find(L':');
  if (colon == std::wstring::npos || colon == 0 ||
      !std::all_of(url.begin(), url.begin() + colon, IsSchemeCharacter) || url.compare(colon + 1, 2, L"//") != 0) {
    return L"";
  }
  const size_t start = colon + 3;
  const size_t end = std::min(url.find_first_of(L"/?#\\", start), url.size());
  std::wstring authority = url.substr(start, end - start);
  // The last "@" counts, so "a@b@host" yields "host".
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  // Colons inside a bracketed address are not port separators: "[::1]:80" is cut to "[::1]".
  if (!authority.empty() && authority.front() == L'[') {
    const size_t close = authority.find(L']');
    if (close != std::wstring::npos) authority.erase(close + 1);
  } else {
    const size_t port = authority.find(L':');
    if (port != std::wstring::npos) authority.erase(port);
  }
  return Canonical(authority);
}

bool DomainAllows(const std::wstring& entry, const std::wstring& host) {
  if (entry == L"*") return true;
  const std::wstring domain = Canonical(entry);
  const std::wstring name = Canonical(host);
  if (domain.empty() || name.empty()) return false;
  if (name == domain) return true;
  return name.size() > domain.size() && name.compare(name.size() - domain.size(), domain.size(), domain) == 0 &&
         name[name.size() - domain.size() - 1] == L'.';
}

bool SiteAllowed(const std::wstring& url, const std::vector<std::wstring>& allowed) {
  const std::wstring host = HostOfUrl(url);
  return std::any_of(allowed.begin(), allowed.end(),
                     [&host](const std::wstring& entry) { return DomainAllows(entry, host); });
}

}  // namespace FB::sites
