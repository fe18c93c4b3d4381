// The bulk of base64 decoding, 32 characters at a time with the processor's
// vector instructions where it has them (AVX2): the data at the page
// boundary runs to gigabytes, and one character at a time costs as much as
// the signature's digest.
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
