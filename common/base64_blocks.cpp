#include "base64_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ARDEL_BASE64_AVX2 1
#endif

namespace {

#ifdef ARDEL_BASE64_AVX2

// Each character is classified by its two nibbles: a table per nibble gives
// bits whose "and" is zero exactly for the alphabet; the high nibble (and
// "/" apart) then tells the offset that turns the character into its value.
__attribute__((target("avx2"))) size_t DecodeAvx2(const unsigned char* text, size_t length, uint8_t* out) {
  const __m256i lowNibbleClass = _mm256_setr_epi8(
      0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,
      0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i highNibbleClass = _mm256_setr_epi8(
      0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
      0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  // By high nibble: "+" 2, digits 3, capitals 4 and 5, small letters 6 and
  // 7; index 1 is "/" (high nibble 2 less one).
  const __m256i offsets = _mm256_setr_epi8(
      0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  // Six bits of each of four characters into 24 bits of a 32-bit lane,
  // then the three bytes of each lane in order, 12 per half.
  const __m256i pairs = _mm256_set1_epi32(0x01400140);
  const __m256i quads = _mm256_set1_epi32(0x00011000);
  const __m256i bytesInOrder = _mm256_setr_epi8(
      2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
      2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i halvesTogether = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);

  size_t taken = 0;
  for (; length - taken >= 32; taken += 32, out += 24) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + taken));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(chars, 4), nibble);
    const __m256i low = _mm256_and_si256(chars, nibble);
    const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(lowNibbleClass, low),
                                             _mm256_shuffle_epi8(highNibbleClass, high));
    if (!_mm256_testz_si256(classes, classes)) break;
    const __m256i offset =
        _mm256_shuffle_epi8(offsets, _mm256_add_epi8(_mm256_cmpeq_epi8(chars, slash), high));
    const __m256i values = _mm256_add_epi8(chars, offset);
    const __m256i lanes = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pairs), quads);
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(lanes, bytesInOrder), halvesTogether);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
  }
  return taken;
}

// Each lane holds 12 bytes as four groups of three; each group is spread
// over a 32-bit lane so that two multiplications put its four six-bit
// values into four bytes, which the alphabet's ranges then translate.
__attribute__((target("avx2"))) size_t EncodeAvx2(const uint8_t* data, size_t length, char* out) {
  const __m256i spread = _mm256_setr_epi8(
      1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
      1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  const __m256i firstAndThird = _mm256_set1_epi32(0x0FC0FC00);
  const __m256i toFirstAndThird = _mm256_set1_epi32(0x04000040);
  const __m256i secondAndFourth = _mm256_set1_epi32(0x003F03F0);
  const __m256i toSecondAndFourth = _mm256_set1_epi32(0x01000010);
  // Offsets by range: capitals, small letters, digits (ten), "+", "/".
  const __m256i offsets = _mm256_setr_epi8(
      65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0,
      65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
  const __m256i lastLetter = _mm256_set1_epi8(51);
  const __m256i lastCapital = _mm256_set1_epi8(25);

  size_t taken = 0;
  for (; length - taken >= 28; taken += 24, out += 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + taken));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + taken + 12));
    const __m256i groups = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), spread);
    const __m256i values =
        _mm256_or_si256(_mm256_mulhi_epu16(_mm256_and_si256(groups, firstAndThird), toFirstAndThird),
                        _mm256_mullo_epi16(_mm256_and_si256(groups, secondAndFourth), toSecondAndFourth));
    // 0 for capitals, 1 for small letters, 2 to 13 for the rest in order.
    const __m256i range =
        _mm256_sub_epi8(_mm256_subs_epu8(values, lastLetter), _mm256_cmpgt_epi8(values, lastCapital));
    const __m256i chars = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars);
  }
  return taken;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

size_t DecodeBase64Blocks([[maybe_unused]] const unsigned char* text, [[maybe_unused]] size_t length,
                          [[maybe_unused]] uint8_t* out) {
#ifdef ARDEL_BASE64_AVX2
  if (HasAvx2()) return DecodeAvx2(text, length, out);
#endif
  return 0;
}

size_t EncodeBase64Blocks([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t length,
                          [[maybe_unused]] char* out) {
#ifdef ARDEL_BASE64_AVX2
  if (HasAvx2()) return EncodeAvx2(data, length, out);
#endif
  return 0;
}
