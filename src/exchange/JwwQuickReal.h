// A fast reader for the commonest number field, beside ReadFloat.
#pragma once
#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "util/Digits.h"

namespace jw::detail {

// A field of the plainest real form, [-]digits[.digits], as its digits:
// -m / 10^fraction when neg, else m / 10^fraction.
struct QuickDecimal {
  uint64_t m;
  int fraction;
  bool neg, point;
};

// Reads a field of that form in at most 16 units into its digits without a
// branch per unit: the 16 units that end with the field are taken at once,
// so the 16 before its end must be readable. False for any other text,
// which goes to ReadFloat, and for a mantissa beyond 2^53.
inline bool QuickDecimalOf(const char16_t* field, std::size_t n, QuickDecimal& out) {
  if (n == 0 || n > 16) return false;
  const bool neg = field[0] == u'-';
  const int start = 16 - static_cast<int>(n) + (neg ? 1 : 0);  // the first lane of the digits
  if (start >= 16) return false;
  const char16_t* const lanes = field + n - 16;
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8));
  const __m128i xa = _mm_sub_epi16(a, _mm_set1_epi16('0'));
  const __m128i xb = _mm_sub_epi16(b, _mm_set1_epi16('0'));
  // A digit is at most 9 above '0', as an unsigned difference.
  const __m128i nine = _mm_set1_epi16(9), zero = _mm_setzero_si128();
  const __m128i da = _mm_cmpeq_epi16(_mm_subs_epu16(xa, nine), zero);
  const __m128i db = _mm_cmpeq_epi16(_mm_subs_epu16(xb, nine), zero);
  const __m128i dot = _mm_set1_epi16('.');
  const auto field16 = static_cast<unsigned>(0xFFFF) & ~((1u << start) - 1);
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(da, db))) & field16;
  const auto points =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, dot), _mm_cmpeq_epi16(b, dot)))) &
      field16;
  if ((digits | points) != field16 || digits == 0 || (points & (points - 1)) != 0) return false;
  // The digits' values, lanes outside the field and the point as zero.
  const __m128i from = _mm_set1_epi16(static_cast<short>(start - 1));
  const __m128i ia = _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), from);
  const __m128i ib = _mm_cmpgt_epi16(_mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15), from);
  const __m128i va = _mm_and_si128(xa, _mm_and_si128(da, ia));
  const __m128i vb = _mm_and_si128(xb, _mm_and_si128(db, ib));
  // The 16 lanes as one decimal number, the last lane its units.
  const auto value = [](__m128i lo, __m128i hi) {
    const __m128i two = _mm_packs_epi32(_mm_madd_epi16(lo, _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1)),
                                        _mm_madd_epi16(hi, _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1)));
    const __m128i four = _mm_madd_epi16(two, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    const __m128i eight =
        _mm_madd_epi16(_mm_packs_epi32(four, four), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(eight))) * 100000000u +
           static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eight, 4)));
  };
  uint64_t m = value(va, vb);
  int fraction = 0;
  if (points != 0) {
    // The point's lane counts as a zero digit: the whole part stands ten
    // times too high, above the fraction's digits.
    fraction = 15 - std::countr_zero(points);
    const uint64_t low = m % kPow10[fraction];
    m = (m - low) / 10 + low;
  }
  if (m > (uint64_t{1} << 53)) return false;
  out = {m, fraction, neg, points != 0};
  return true;
}

// Its value as ReadFloat reads it: the mantissa as an exact integer, then
// one correctly rounded division.
inline double DecimalValue(const QuickDecimal& d) {
  const double v = static_cast<double>(d.m);
  const double r = d.fraction > 0 ? v / kExactPow10[d.fraction] : v;
  return d.neg ? -r : r;
}

// Whether the field (n units at t, read as d) is the text FloatToText writes
// for its value: a whole part without a leading zero (but the one before a
// point), no point without digits after it nor trailing zero after one, at
// most 15 digits, and at least 1e-4, below which it writes an exponent. The
// value lies within half an ulp of that decimal, and its 15 digits round
// back to it.
inline bool IsShortestText(const QuickDecimal& d, const char16_t* t, std::size_t n) {
  static constexpr uint64_t kDigits15 = 1000000000000000;
  // 1e-4 times 10^fraction, for fractions up to 15 digits.
  static constexpr uint64_t kLeast[16] = {1, 1, 1, 1, 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                          1000000000, 10000000000, 100000000000};
  const std::size_t first = d.neg ? 1 : 0;
  if (d.m == 0 || d.m >= kDigits15 || d.m < kLeast[d.fraction] || t[first] == u'.') return false;
  if (t[first] == u'0' && t[first + 1] != u'.') return false;
  return !d.point || (d.fraction > 0 && t[n - 1] != u'0');
}

}  // namespace jw::detail
#endif
