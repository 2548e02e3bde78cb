// The fast decimal printer beside FloatToText; tests/util/FloatWriter_test.cpp
// compares the two on every kind of value.
#include "util/FloatWriter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "jw/MyFunc.h"
#include "util/Digits.h"

namespace jw {

namespace {

using detail::PutDigitPair;

// v < 10^9 in decimal.
char* PutWhole(char* p, uint32_t v) {
  const int n = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : v < 100000 ? 5 : v < 1000000 ? 6
                : v < 10000000 ? 7 : v < 100000000 ? 8 : 9;
  char* q = p + n;
  while (v >= 100) {
    q -= 2;
    PutDigitPair(q, v % 100);
    v /= 100;
  }
  if (v >= 10)
    PutDigitPair(q - 2, v);
  else
    q[-1] = static_cast<char>('0' + v);
  return p + n;
}

// v < 10^8 as eight decimal digits with leading zeros, the first in the
// lowest byte: the halves, quarters and digits split side by side in one
// word by multiplying with scaled reciprocals.
uint64_t EightDigits(uint32_t v) {
  const uint64_t halves = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Drawings hold mostly numbers of a few decimals, printed here directly.
// When a decimal D of at most 15 significant digits reads back as v, D is
// v rounded to 15 digits: the next such decimal lies at least 1e-15 of v
// away, and v lies within 1.2e-16 of D. FloatToText prints exactly D then,
// positionally from 1e-4 on. Returns null for every other number. Writes
// up to 17 bytes, of which it keeps those it returns.
char* PutShortDecimal(char* p, double v) {
  constexpr double kScale = 1e6;  // six decimals; below 1e9 the digits stay at 15 or fewer
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e9)) return nullptr;
  // Within 0.25 of D x 1e6 when D exists, so rounding finds it.
  const auto m = static_cast<int64_t>(a * kScale + 0.5);
  if (static_cast<double>(m) / kScale != a) return nullptr;
  *p = '-';
  p += v < 0 ? 1 : 0;
  const auto whole = static_cast<uint32_t>(m / 1000000);
  const auto frac = static_cast<uint32_t>(m % 1000000);
  if (kLittleEndian && whole < 100000000) {
    // The digits without a branch each: eight written, the leading zeros
    // shifted out.
    const int n = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) + (whole >= 100000) +
                  (whole >= 1000000) + (whole >= 10000000);
    const uint64_t digits = EightDigits(whole) >> (8 * (8 - n));
    std::memcpy(p, &digits, 8);
    p += n;
  } else {
    p = PutWhole(p, whole);
  }
  if (frac == 0) return p;
  *p = '.';
  if (kLittleEndian) {
    // Six decimals and two zeros; the trailing zeros are the high bytes that
    // hold '0'.
    const uint64_t digits = EightDigits(frac * 100);
    std::memcpy(p + 1, &digits, 8);
    return p + 1 + 8 - std::countl_zero(digits ^ 0x3030303030303030ull) / 8;
  }
  PutDigitPair(p + 1, frac / 10000);
  PutDigitPair(p + 3, frac / 100 % 100);
  PutDigitPair(p + 5, frac % 100);
  p += 7;
  while (p[-1] == '0') --p;
  return p;
}

}  // namespace

char* PutFloatText(char* p, double v) {
  if (v == 0) {
    *p = '0';
    return p + 1;
  }
  if (char* end = PutShortDecimal(p, v)) return end;
  // FloatToText's text, which is ASCII, narrowed into place.
  thread_local std::u16string text;
  text.clear();
  AppendFloatText(text, v);
  for (const char16_t c : text) *p++ = static_cast<char>(c);
  return p;
}


}  // namespace jw
