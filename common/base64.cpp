#include "base64.h"

#include <algorithm>
#include <cstring>

#include "ardel_exception.h"
#include "base64_blocks.h"
#include "message_language.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotBase64 = 0x80;

struct DecodeTable {
  uint8_t values[128];
  constexpr DecodeTable() : values() {
    for (uint8_t& value : values) value = kNotBase64;
    for (uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  }
};
constexpr DecodeTable kDecodeTable;

// The two characters of every 12 bits, so that a group of three bytes is
// two look-ups: the data at the page boundary runs to gigabytes.
struct PairTable {
  char pairs[4096][2];
  constexpr PairTable() : pairs() {
    for (int bits = 0; bits < 4096; ++bits) {
      pairs[bits][0] = kAlphabet[bits >> 6];
      pairs[bits][1] = kAlphabet[bits & 0x3F];
    }
  }
};
constexpr PairTable kPairTable;

// For each character, its six bits already in place for position 0 to 3 of
// a group; anything but the alphabet sets kBadGroup, so that one test of the
// four or-ed together tells a whole group of the alphabet.
constexpr uint32_t kBadGroup = 0x01000000;
struct PlacedTable {
  uint32_t values[4][256];
  constexpr PlacedTable() : values() {
    for (int position = 0; position < 4; ++position) {
      for (int c = 0; c < 256; ++c) {
        const uint8_t value = c < 128 ? kDecodeTable.values[c] : kNotBase64;
        values[position][c] = value == kNotBase64 ? kBadGroup : static_cast<uint32_t>(value) << (18 - 6 * position);
      }
    }
  }
};
constexpr PlacedTable kPlacedTable;

// Output is made in pieces of this many groups on the stack and appended,
// so that no byte of a large result is written twice.
constexpr size_t kPieceGroups = 1024;

bool IsBase64Char(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x80 && (kDecodeTable.values[code] & kNotBase64) == 0;
}

uint8_t ValueOf(char c) { return c == '=' ? 0 : kDecodeTable.values[static_cast<unsigned char>(c)]; }

// True when `rest` is exactly `pads` pad characters, all plain or all "=3D".
bool IsFinalPadding(const char* rest, int pads) {
  return std::strcmp(rest, pads == 2 ? "==" : "=") == 0 ||
         std::strcmp(rest, pads == 2 ? "=3D=3D" : "=3D") == 0;
}

// Encodes `groups` whole groups from `data`; `readable` bytes from `data`
// may be read (the blocks read a little past the groups they take).
void EncodeWholeGroups(const uint8_t* data, size_t groups, size_t readable, std::string& out) {
  char piece[kPieceGroups * 4];
  while (groups > 0) {
    const size_t count = groups < kPieceGroups ? groups : kPieceGroups;
    const size_t blockGroups = EncodeBase64Blocks(data, std::min(count * 3 + 4, readable), piece) / 3;
    data += blockGroups * 3;
    readable -= blockGroups * 3;
    char* at = piece + blockGroups * 4;
    for (size_t i = blockGroups; i < count; ++i, data += 3, readable -= 3, at += 4) {
      const uint32_t bits = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
      std::memcpy(at, kPairTable.pairs[bits >> 12], 2);
      std::memcpy(at + 2, kPairTable.pairs[bits & 0xFFF], 2);
    }
    out.append(piece, count * 4);
    groups -= count;
  }
}

// Decodes up to `count` groups of four alphabet characters at `chars` into
// `out`, stopping before the first other group; answers how many it took.
size_t DecodeGroups(const unsigned char* chars, size_t count, uint8_t* out) {
  size_t i = 0;
  for (; i < count; ++i, chars += 4, out += 3) {
    const uint32_t bits = kPlacedTable.values[0][chars[0]] | kPlacedTable.values[1][chars[1]] |
                          kPlacedTable.values[2][chars[2]] | kPlacedTable.values[3][chars[3]];
    if (bits & kBadGroup) break;
    out[0] = static_cast<uint8_t>(bits >> 16);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits);
  }
  return i;
}

// Decodes the groups of four alphabet characters from the start of `text`
// (`length` characters), stopping before the first other group; answers how
// many characters it took.
size_t DecodePlainGroups(const char* text, size_t length, std::vector<uint8_t>& out) {
  const auto* chars = reinterpret_cast<const unsigned char*>(text);
  const size_t groups = length / 4;
  out.reserve(out.size() + groups * 3);
  uint8_t piece[kPieceGroups * 3 + kBase64BlockSlack];
  size_t done = 0;
  while (done < groups) {
    const size_t count = groups - done < kPieceGroups ? groups - done : kPieceGroups;
    const unsigned char* from = chars + done * 4;
    // Whole blocks first; the scalar loop takes the rest, and the group
    // that ends a block early.
    size_t decoded = DecodeBase64Blocks(from, count * 4, piece) / 4;
    decoded += DecodeGroups(from + decoded * 4, count - decoded, piece + decoded * 3);
    out.insert(out.end(), piece, piece + decoded * 3);
    done += decoded;
    if (decoded < count) break;
  }
  return done * 4;
}

constexpr size_t kNotDecoded = static_cast<size_t>(-1);

// Decodes `text` up to its first NUL, `length` characters at most; answers
// how many characters that was, or kNotDecoded when they are not canonical
// base64 (`out` then holds the whole groups before the failing one). The
// first `length` characters must be readable.
size_t DecodeText(const char* text, size_t length, std::vector<uint8_t>& out) {
  // The bulk goes at once; the group it stops at, and all after, one by one.
  const char* group = text + DecodePlainGroups(text, length, out);
  for (; *group != '\0'; group += 4) {
    const char c0 = group[0], c1 = group[1];
    if (!IsBase64Char(c0) || !IsBase64Char(c1)) return kNotDecoded;
    int bytes = 3;
    if (group[2] == '=') {
      if ((ValueOf(c1) & 0x0F) != 0 || !IsFinalPadding(group + 2, 2)) return kNotDecoded;
      bytes = 1;
    } else if (!IsBase64Char(group[2])) {
      return kNotDecoded;
    } else if (group[3] == '=') {
      if ((ValueOf(group[2]) & 0x03) != 0 || !IsFinalPadding(group + 3, 1)) return kNotDecoded;
      bytes = 2;
    } else if (!IsBase64Char(group[3])) {
      return kNotDecoded;
    }
    const uint8_t v0 = ValueOf(c0), v1 = ValueOf(c1), v2 = ValueOf(group[2]);
    const uint8_t v3 = bytes == 3 ? ValueOf(group[3]) : 0;
    const uint8_t decoded[3] = {static_cast<uint8_t>((v0 << 2) | (v1 >> 4)),
                                static_cast<uint8_t>((v1 << 4) | (v2 >> 2)),
                                static_cast<uint8_t>((v2 << 6) | v3)};
    out.insert(out.end(), decoded, decoded + bytes);
    // The pads end the text.
    if (bytes < 3) return static_cast<size_t>(group - text) + std::strlen(group);
  }
  return static_cast<size_t>(group - text);
}

}  // namespace

void Base64EncodeGroup(const uint8_t* group, int32_t count, std::string& out) {
  const uint8_t b0 = group[0];
  const uint8_t b1 = count > 1 ? group[1] : 0;
  const uint8_t b2 = count > 2 ? group[2] : 0;
  out += kAlphabet[b0 >> 2];
  out += kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
  if (count == 1) {
    out += "==";
    return;
  }
  out += kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
  if (count == 2) {
    out += '=';
    return;
  }
  out += kAlphabet[b2 & 0x3F];
}

std::string Base64Encode(const uint8_t* data, int32_t length) {
  std::string text;
  if (length <= 0) return text;
  const auto size = static_cast<size_t>(length);
  text.reserve((size + 2) / 3 * 4);
  // The last group, whole or not, goes through the padding rules.
  const size_t wholeGroups = (size - 1) / 3;
  EncodeWholeGroups(data, wholeGroups, size, text);
  Base64EncodeGroup(data + wholeGroups * 3, static_cast<int32_t>(size - wholeGroups * 3), text);
  return text;
}

void Base64EncodeTo(const uint8_t* data, uint32_t length, std::string* out) {
  *out = Base64Encode(data, static_cast<int32_t>(length));
}

bool Base64DecodeRaw(const char* text, std::vector<uint8_t>& out) {
  out.clear();
  return DecodeText(text, std::strlen(text), out) != kNotDecoded;
}

void Base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  // Short of the whole text means a NUL inside it, which would cut the data short.
  if (DecodeText(text.c_str(), text.size(), out) != text.size()) {
    throw ArdelException(LocalizedText(L"Ошибка раскодирования", L"Decoding error"));
  }
}
