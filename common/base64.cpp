#include "base64.h"

#include <cstring>

#include "ardel_exception.h"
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
  text.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
  int32_t offset = 0;
  for (; length - offset > 3; offset += 3) Base64EncodeGroup(data + offset, 3, text);
  Base64EncodeGroup(data + offset, length - offset, text);
  return text;
}

void Base64EncodeTo(const uint8_t* data, uint32_t length, std::string* out) {
  *out = Base64Encode(data, static_cast<int32_t>(length));
}

bool Base64DecodeRaw(const char* text, std::vector<uint8_t>& out) {
  for (const char* group = text; *group != '\0'; group += 4) {
    const char c0 = group[0], c1 = group[1];
    if (!IsBase64Char(c0) || !IsBase64Char(c1)) return false;
    int bytes = 3;
    if (group[2] == '=') {
      if ((ValueOf(c1) & 0x0F) != 0 || !IsFinalPadding(group + 2, 2)) return false;
      bytes = 1;
    } else if (!IsBase64Char(group[2])) {
      return false;
    } else if (group[3] == '=') {
      if ((ValueOf(group[2]) & 0x03) != 0 || !IsFinalPadding(group + 3, 1)) return false;
      bytes = 2;
    } else if (!IsBase64Char(group[3])) {
      return false;
    }
    const uint8_t v0 = ValueOf(c0), v1 = ValueOf(c1), v2 = ValueOf(group[2]);
    const uint8_t v3 = bytes == 3 ? ValueOf(group[3]) : 0;
    const uint8_t decoded[3] = {static_cast<uint8_t>((v0 << 2) | (v1 >> 4)),
                                static_cast<uint8_t>((v1 << 4) | (v2 >> 2)),
                                static_cast<uint8_t>((v2 << 6) | v3)};
    out.insert(out.end(), decoded, decoded + bytes);
    if (bytes < 3) return true;
  }
  return true;
}

void Base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  const bool wholeTextRead = std::strlen(text.c_str()) == text.size();
  if (!wholeTextRead || !Base64DecodeRaw(text.c_str(), out)) {
    throw ArdelException(LocalizedText(L"Ошибка раскодирования", L"Decoding error"));
  }
}
