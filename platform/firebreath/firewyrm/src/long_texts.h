// The long texts of a message (base64 data, documents) kept away from
// JsonCpp, which goes through a text one character at a time (a text in a
// list twice when writing) where a copy is many times faster. JsonCpp still
// reads and writes everything else, so what it accepts, refuses and writes
// is unchanged.
#pragma once

#include <json/value.h>
#include <json/writer.h>

#include <string>
#include <string_view>
#include <vector>

namespace firewyrm {

class LongTexts {
 public:
  // Takes out every long text value (never a key: duplicates must still be
  // found) whose escapes, if any, are all \" \\ \/ \b \f \n \r or \t.
  // `message` must outlive the object.
  explicit LongTexts(std::string_view message);

  // The message for JsonCpp, a placeholder in place of each text taken.
  std::string_view message() const { return m_reduced.empty() ? m_message : std::string_view(m_reduced); }

  // Puts each text back in place of its placeholder in what JsonCpp read.
  void restore(Json::Value& parsed) const;

 private:
  struct Taken {
    std::string_view content;  // between the quotes, as written
    bool escaped;
  };

  Json::Value valueOf(const Taken& taken) const;
  // Leaves the message whole.
  void abandon();

  std::string_view m_message;
  std::string m_reduced;
  std::vector<Taken> m_taken;
};

// WriteWithLongTexts: what `writer` writes for `message`, the long texts it
// would write as they are (printable ASCII but quote and backslash, such as
// base64) put in after it wrote the rest.
std::string WriteWithLongTexts(const Json::Value& message, Json::StreamWriter& writer);

}  // namespace firewyrm
