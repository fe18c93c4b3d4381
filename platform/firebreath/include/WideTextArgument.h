// FB::WideTextArgument: a member's text parameter that accepts what a
// std::wstring parameter accepts, and fails where it fails, without making
// wide text of the page's UTF-8: a member that works in UTF-8 reads the
// page's own text. Either kind is lent by the page's value, which outlives
// the member's call.
#pragma once

#include <string>
#include <utility>

namespace FB {

class WideTextArgument {
 public:
  // Text lent as the page gave it.
  explicit WideTextArgument(const std::string* utf8) : m_utf8(utf8) {}
  explicit WideTextArgument(const std::wstring* wide) : m_lentWide(wide) {}
  // The wide text another kind of value converted to.
  explicit WideTextArgument(std::wstring converted) : m_converted(std::move(converted)), m_ownsWide(true) {}

  // Exactly one of the two is not null. UTF-8 text is well formed.
  const std::string* utf8() const { return m_utf8; }
  const std::wstring* wide() const { return m_ownsWide ? &m_converted : m_lentWide; }

 private:
  const std::string* m_utf8 = nullptr;
  const std::wstring* m_lentWide = nullptr;
  std::wstring m_converted;
  bool m_ownsWide = false;
};

}  // namespace FB
