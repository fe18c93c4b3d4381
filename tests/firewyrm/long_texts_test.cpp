// Long texts written past JsonCpp come out as JsonCpp itself writes them,
// byte for byte, whatever they hold; a message with a text that is not UTF-8
// is not written.
#include <gtest/gtest.h>
#include <json/writer.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "long_texts.h"

namespace {

std::unique_ptr<Json::StreamWriter> Writer() {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
}

std::string ByJsonCpp(const Json::Value& message) {
  std::ostringstream out;
  Writer()->write(message, &out);
  return out.str();
}

TEST(LongTexts, AreWrittenAsJsonCppWritesThem) {
  std::string everyByte;
  for (int round = 0; round < 20; ++round) {
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  }
  std::string document = "<?xml version=\"1.0\"?>\n<r a=\"значение\">";
  while (document.size() < 10000) document += "<e n=\"1\">Текст\t\\ \r\n</e>";
  const std::string plain(5000, 'A');
  Json::Value list(Json::arrayValue);
  list.append(document);
  list.append("short \"one\"");
  list.append(plain);
  Json::Value keyed(Json::objectValue);
  keyed[document] = everyByte;
  keyed["n"] = 1;
  Json::Value utf8Keyed(Json::objectValue);
  utf8Keyed[document] = plain;
  const struct {
    Json::Value message;
    bool utf8;
  } rows[] = {{Json::Value(everyByte), false}, {Json::Value(document), true}, {Json::Value(plain), true},
              {list, true}, {keyed, false}, {utf8Keyed, true}};
  for (const auto& row : rows) {
    Json::Value wrapped(Json::objectValue);
    wrapped["value"] = row.message;
    const std::optional<std::string> written = firewyrm::WriteUtf8WithLongTexts(wrapped, *Writer());
    if (row.utf8) {
      EXPECT_EQ(written, ByJsonCpp(wrapped));
    } else {
      EXPECT_EQ(written, std::nullopt);
    }
  }
}

}  // namespace
