#include <gtest/gtest.h>

#include <algorithm>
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
    // Starts non-empty to show that Base64EncodeTo replaces the text and does not append to it.
    std::string out = "stale";
    Base64EncodeTo(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()), &out);
    EXPECT_EQ(out, c.text);
  }
  // A negative length counts as no data, even with a valid pointer.
  EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>("abc"), -1), "");
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The lengths are 0, 85, 170 and 255, which leave 0, 1, 2 and 0 bytes over after whole groups of
  // three, so each form of padding occurs.
  for (size_t length = 0; length <= all.size(); length += 85) {
    const std::string bytes = all.substr(0, length);
    std::vector<uint8_t> decoded;
    Base64Decode(Encode(bytes), decoded);
    EXPECT_EQ(decoded, Bytes(bytes)) << length;
  }
}

// Long data goes through the codec in pieces: each boundary between pieces
// and the last group must come out as one group at a time makes them.
TEST(Base64, LongDataMatchesGroupByGroupEncoding) {
  // 3072 bytes make exactly 1024 groups, or 4096 characters; its neighbours end one byte short of
  // and one byte past that point. 6146 leaves two bytes over and 100000 leaves one.
  for (const size_t length : {3071u, 3072u, 3073u, 6146u, 100000u}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    // i * 7919 alone would repeat every 256 bytes; the i / 251 term shifts the pattern, which
    // makes a swapped or repeated piece show up.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    std::string groupByGroup;
    for (size_t offset = 0; offset < length; offset += 3) {
      Base64EncodeGroup(reinterpret_cast<const uint8_t*>(bytes.data()) + offset,
                        static_cast<int32_t>(std::min<size_t>(3, length - offset)), groupByGroup);
    }
    EXPECT_EQ(Encode(bytes), groupByGroup);
    std::vector<uint8_t> decoded;
    Base64Decode(groupByGroup, decoded);
    EXPECT_EQ(decoded, Bytes(bytes));
  }
}

// A bad group far into a long text fails the text; what came before it,
// whole groups only, is what Base64DecodeRaw leaves.
TEST(Base64DecodeRaw, StopsAtTheFirstBadGroupOfALongText) {
  // 30000 is a multiple of three, so the text has no padding and ends in "eHh4". Even '=' as the
  // last character is wrong: "eHh=" leaves non-zero bits under the pad, because 'h' is 33, binary
  // 100001.
  const std::string text = Encode(std::string(30000, 'x'));
  for (const size_t at : {size_t{0}, size_t{3}, size_t{4097}, size_t{16384}, text.size() - 1}) {
    for (const char bad : {'*', '='}) {
      SCOPED_TRACE(std::to_string(at) + " " + bad);
      std::string broken = text;
      broken[at] = bad;
      std::vector<uint8_t> out;
      EXPECT_FALSE(Base64DecodeRaw(broken.c_str(), out));
      // at / 4 counts the whole groups before the bad one: position 4097 lies in group 1024, so
      // 1024 * 3 = 3072 bytes remain.
      EXPECT_EQ(out.size(), at / 4 * 3);
    }
  }
}

// Long texts are decoded in blocks of 32 characters: every byte value, in
// every place of a block, is decoded as the alphabet says or stops the
// decoding at its group, as it does one group at a time.
TEST(Base64DecodeRaw, EveryCharacterInEveryPlaceOfABlock) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string text = Encode(std::string(96, '\0'));  // 128 "A"s: three blocks and more
  for (size_t at = 32; at < 64; ++at) {
    for (int c = 1; c < 256; ++c) {
      std::string changed = text;
      changed[at] = static_cast<char>(c);
      std::vector<uint8_t> out;
      const size_t value = alphabet.find(static_cast<char>(c));
      if (value == std::string::npos) {
        EXPECT_FALSE(Base64DecodeRaw(changed.c_str(), out)) << at << " " << c;
        EXPECT_EQ(out.size(), at / 4 * 3) << at << " " << c;
        continue;
      }
      ASSERT_TRUE(Base64DecodeRaw(changed.c_str(), out)) << at << " " << c;
      std::vector<uint8_t> expected(96, 0);
      // Six bits at bit 6 * at of the data, counted from the first byte's top.
      const size_t bit = 6 * at;
      const unsigned placed = static_cast<unsigned>(value) << (10 - bit % 8);
      expected[bit / 8] |= static_cast<uint8_t>(placed >> 8);
      if (bit / 8 + 1 < expected.size()) expected[bit / 8 + 1] |= static_cast<uint8_t>(placed);
      EXPECT_EQ(out, expected) << at << " " << c;
    }
  }
}

// What `out` held before plays no part in what the decoder leaves there.
TEST(Base64DecodeRaw, LeavesOnlyTheDecodedBytes) {
  const struct {
    const char* text;
    bool valid;
    std::string bytes;
  } cases[] = {
      {"", true, ""}, {"YWJj", true, "abc"}, {"YWJjYQ==", true, "abca"},
      {"YWJj*Q==", false, "abc"}, {"YQ=x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> out = Bytes("stale bytes");
    EXPECT_EQ(Base64DecodeRaw(c.text, out), c.valid);
    EXPECT_EQ(out, Bytes(c.bytes));
  }
}

struct DecodeCase {
  const char* why;
  std::string text;
  bool valid;
  std::string bytes;
};

// The non-zero bit cases sit one letter from valid text: 'Q' is 16, with its low four bits clear,
// while 'R' is 17. Texts with a NUL inside are built with an explicit length, since a plain
// literal would end at the NUL.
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
      {"NUL after the pads", std::string("YQ==\0", 5), false, ""},
      {"NUL inside a group", std::string("YW\0j", 4), false, ""},
  };
}

TEST(Base64Decode, AcceptsOnlyCanonicalText) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.why);
    // Old content shows that a successful decode replaces `out`; after a throw its content is not
    // checked.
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
