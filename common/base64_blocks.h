// The bulk of base64 encoding and decoding, 24 bytes and 32 characters at a
// time with the processor's vector instructions where it has them (AVX2):
// the data at the page boundary runs to gigabytes, and a group at a time
// costs as much as the signature's digest.
#pragma once

#include <cstddef>
#include <cstdint>

// Room DecodeBase64Blocks may write past the bytes it decodes.
inline constexpr size_t kBase64BlockSlack = 8;

// DecodeBase64Blocks decodes whole blocks of 32 characters of the alphabet
// (no pads) from `text`, `length` characters at most, into `out`, stopping
// before the first block that holds anything else and at the end; answers
// how many characters it took (a multiple of 32, 0 without AVX2). `out` must
// have room for 3/4 of that plus kBase64BlockSlack.
size_t DecodeBase64Blocks(const unsigned char* text, size_t length, uint8_t* out);

// EncodeBase64Blocks encodes whole blocks of 24 bytes from `data`, `length`
// bytes at most, into `out`, 32 characters each; it reads up to 4 bytes past
// the last block it takes, so it takes none that would reach past `length`.
// Answers how many bytes it took (a multiple of 24, 0 without AVX2).
size_t EncodeBase64Blocks(const uint8_t* data, size_t length, char* out);
