#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ardel_exception.h"
#include "common/base64.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Encode(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

TEST(Base64Encode, PadsTheLastGroup) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
      {"\xff\xef", "/+8="}, {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encode(c.bytes), c.text);
    std::string out = "stale";
    Base64EncodeTo(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()), &out);
    EXPECT_EQ(out, c.text);
  }
  EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>("abc"), -1), "");
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (size_t length = 0; length <= all.size(); length += 85) {
    const std::string bytes = all.substr(0, length);
    std::vector<uint8_t> decoded;
    Base64Decode(Encode(bytes), decoded);
    EXPECT_EQ(decoded, Bytes(bytes)) << length;
  }
}

struct DecodeCase {
  const char* why;
  std::string text;
  bool valid;
  std::string bytes;
};

std::vector<DecodeCase> DecodeCases() {
  const std::string sixtyBytes = Encode(std::string(60, 'x'));
  return {
      {"empty", "", true, ""},
      {"canonical", "YWJj", true, "abc"},
      {"two pads", "YQ==", true, "a"},
      {"two quoted pads", "YQ=3D=3D", true, "a"},
      {"one pad", "YWI=", true, "ab"},
      {"one quoted pad", "YWI=3D", true, "ab"},
      {"pads in mixed forms", "YQ==3D", false, ""},
      {"quoted then plain pad", "YQ=3D=", false, ""},
      {"non-zero bits before two pads", "YR==", false, ""},
      {"non-zero bits before one pad", "YWJ=", false, ""},
      {"pad before the last group", "YQ==YWJj", false, ""},
      {"line break after pads", "YQ==\n", false, ""},
      {"trailing line break", "YWJj\n", false, ""},
      {"line break every 64", sixtyBytes.substr(0, 64) + "\r\n" + sixtyBytes.substr(64), false, ""},
      {"space", "YW Jj", false, ""},
      {"length not a multiple of four", "YWJjY", false, ""},
      {"unpadded final group", "YWI", false, ""},
      {"URL-safe letters", "-_-_", false, ""},
      {"byte above 0x7f", "YW\x80j", false, ""},
      {"lone pad", "====", false, ""},
      {"inner NUL", std::string("YWJj\0YWJj", 9), false, ""},
  };
}

TEST(Base64Decode, AcceptsOnlyCanonicalText) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> out = Bytes("stale");
    if (c.valid) {
      Base64Decode(c.text, out);
      EXPECT_EQ(out, Bytes(c.bytes));
    } else {
      EXPECT_THROW(Base64Decode(c.text, out), ArdelException);
    }
  }
}

}  // namespace
