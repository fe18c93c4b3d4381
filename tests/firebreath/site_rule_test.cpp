// Which pages may use the plug-in: a page's host against the allowed domains.
#include "sites/site_rule.h"

#include <gtest/gtest.h>

namespace {

using FB::sites::DomainAllows;
using FB::sites::HostOfUrl;
using FB::sites::SiteAllowed;

TEST(SiteRuleTest, TheHostOfAUrl) {
  const struct {
    const wchar_t* url;
    const wchar_t* host;
  } rows[] = {
      {L"https://www.example.com/page?x=1#top", L"www.example.com"},
      {L"http://Example.COM:8080", L"example.com"},
      {L"https://user:secret@bank.example/", L"bank.example"},
      {L"https://evil.example\\@allowed.example/", L"evil.example"},
      {L"https://allowed.example.evil.example/", L"allowed.example.evil.example"},
      {L"http://example.com./", L"example.com"},
      {L"http://[::1]:8000/", L"[::1]"},
      {L"file:///C:/pages/page.html", L""},
      {L"about:blank", L""},
      {L"not a url", L""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(HostOfUrl(row.url), row.host) << "url " << testing::PrintToString(std::wstring(row.url));
  }
}

TEST(SiteRuleTest, AnEntryAllowsItsDomainAndWhatIsBelowIt) {
  const struct {
    const wchar_t* entry;
    const wchar_t* host;
    bool allows;
  } rows[] = {
      {L"example.com", L"example.com", true},
      {L"example.com", L"www.example.com", true},
      {L"Example.Com.", L"a.b.EXAMPLE.com", true},
      {L"example.com", L"badexample.com", false},
      {L"example.com", L"example.com.evil.example", false},
      {L"www.example.com", L"example.com", false},
      {L"*", L"anything.example", true},
      {L"*", L"", true},
      {L"example.com", L"", false},
      {L"", L"example.com", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DomainAllows(row.entry, row.host), row.allows)
        << testing::PrintToString(std::wstring(row.entry)) << " for " << testing::PrintToString(std::wstring(row.host));
  }
}

TEST(SiteRuleTest, APageIsAllowedByAnyEntry) {
  EXPECT_TRUE(SiteAllowed(L"https://www.allowed.example/a", {L"other.example", L"allowed.example"}));
  EXPECT_TRUE(SiteAllowed(L"https://allowed.example:8443", {L"allowed.example"}));
  EXPECT_FALSE(SiteAllowed(L"https://evil.example/a", {L"allowed.example"}));
  EXPECT_FALSE(SiteAllowed(L"https://evil.example/a", {}));
  EXPECT_FALSE(SiteAllowed(L"file:///C:/page.html", {L"allowed.example"}));
  EXPECT_TRUE(SiteAllowed(L"file:///C:/page.html", {L"*"}));
  EXPECT_FALSE(SiteAllowed(L"null", {L"allowed.example"}));
}

}  // namespace
