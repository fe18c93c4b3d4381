// Strict base64 (RFC 4648 alphabet, "=" pads, no line breaks), the form of all
// binary data at the page boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Base64Encode returns the base64 text of `length` bytes at `data`; a length
// of zero or less gives the empty text.
std::string Base64Encode(const uint8_t* data, int32_t length);

// Base64EncodeTo replaces `*out` with the base64 text of the bytes.
void Base64EncodeTo(const uint8_t* data, uint32_t length, std::string* out);

// Base64EncodeGroup appends the four characters of a group of 1 to 3 bytes.
void Base64EncodeGroup(const uint8_t* group, int32_t count, std::string& out);

// Base64Decode replaces `out` with the bytes of `text`. Anything but canonical
// padded base64 (each pad may also be written "=3D") throws ArdelException
// "Decoding error"; so does a NUL inside the text, which would otherwise cut
// the data short.
void Base64Decode(const std::string& text, std::vector<uint8_t>& out);

// Base64DecodeRaw replaces `out` with the bytes of the NUL-terminated `text`;
// false when the text is not valid base64 (`out` then holds the bytes of the
// whole groups before the failing one, and nothing else).
bool Base64DecodeRaw(const char* text, std::vector<uint8_t>& out);
