// The long texts of a message (base64 data, documents) kept away from
// JsonCpp, which goes through a text one character at a time (a text in a
// list twice when writing) where a copy is many times faster. JsonCpp still
// reads and writes everything else, so what it accepts, refuses and writes
// is unchanged. Read, they stay apart from the tree JsonCpp makes, which
// holds placeholders, and move from here into the values the plug-in gets:
// a call's data is held once.
#pragma once

#include <json/value.h>
#include <json/writer.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace firewyrm {

class LongTexts {
 public:
  // Takes out every long text value (never a key: duplicates must still be
  // found) whose escapes, if any, are all \" \\ \/ \b \f \n \r or \t, and
  // keeps a copy of each: `message` may go once the object is made.
  explicit LongTexts(std::string_view message);

  // The message for JsonCpp, a placeholder in place of each text taken;
  // valid while `message` is.
  std::string_view message() const { return m_reduced.empty() ? m_message : std::string_view(m_reduced); }
  // The reduced message is read: gives its memory back.
  void forgetMessage();

  // A text value of what JsonCpp read, the taken text for a placeholder.
  std::string text(const Json::Value& value) const;
  // The same, moving a taken text out: each placeholder is taken once.
  std::string take(const Json::Value& value);

 private:
  // The index of the text a placeholder stands for, or -1.
  long placeholderIndex(const Json::Value& value) const;

  std::string_view m_message;
  std::string m_reduced;
  std::vector<std::string> m_texts;
};

// WriteUtf8WithLongTexts: what `writer` (JsonCpp's, with emitUTF8) writes
// for `message`, the long texts escaped as it escapes them and put in after
// it wrote the rest; nothing when a text is not UTF-8 (the writer copies a
// text's bytes as they are).
std::optional<std::string> WriteUtf8WithLongTexts(const Json::Value& message, Json::StreamWriter& writer);

}  // namespace firewyrm
