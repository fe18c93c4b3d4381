// A document's text as the page's call gave it, lent for the length of the
// call: UTF-8, parsed as it is, or wide text, made UTF-8 when it is parsed.
#pragma once

#include <string>

namespace xml_signature {

class DocumentText {
 public:
  explicit DocumentText(const std::string& utf8) : m_utf8(&utf8) {}
  explicit DocumentText(const std::wstring& wide) : m_wide(&wide) {}

  // Exactly one of the two is not null.
  const std::string* utf8() const { return m_utf8; }
  const std::wstring* wide() const { return m_wide; }

 private:
  const std::string* m_utf8 = nullptr;
  const std::wstring* m_wide = nullptr;
};

}  // namespace xml_signature
