#include "jw/Numbers.h"

#include <cfloat>
#include <cstddef>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "util/Digits.h"

namespace jw {

namespace {

using S = NumberStatus;

// A validated number text is pure ASCII; from_chars wants chars.
void Narrow(const char16_t* src, size_t n, char* dst) {
  for (size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(src[i]);
}

// The leading digits of a validated real text [p, end)
// ("[-]digits[.digits][e[+-]digits]") and its decimal exponent: the value
// is 0.lead... x 10^e10 (kept == 0 for a zero mantissa).
struct Magnitude {
  char lead[16];
  int kept = 0;
  long e10 = 0;
};

Magnitude MagnitudeOf(const char* p, const char* end) {
  Magnitude m;
  if (*p == '-') ++p;
  bool point = false;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
    } else if (m.kept == 0 && *p == '0') {
      if (point) --m.e10;
    } else {
      if (m.kept < 16) m.lead[m.kept++] = *p;
      if (!point) ++m.e10;
    }
  }
  if (p < end) {
    ++p;
    const bool neg = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long exp = 0;
    for (; p < end; ++p) exp = exp < 100000 ? exp * 10 + (*p - '0') : exp;
    m.e10 += neg ? -exp : exp;
  }
  return m;
}

// True when a text beyond the largest Double rounds to its 15-digit form
// 1.79769313486232E308, the text FloatToText prints for it.
bool PrintsAsLargest(const Magnitude& m) {
  if (m.kept == 0 || m.e10 != 309) return false;
  constexpr char kBound[] = "1797693134862325";  // the rounding's upper edge
  char lead[16];
  std::memcpy(lead, m.lead, static_cast<size_t>(m.kept));
  for (int i = m.kept; i < 16; ++i) lead[i] = '0';
  return std::memcmp(lead, kBound, 16) < 0;
}

NumberResult<double> Fail(NumberStatus s) { return {0, s}; }

// Whether double arithmetic rounds each operation to double (not so with the
// x87 unit of 32-bit x86, which rounds twice).
#if defined(FLT_EVAL_METHOD) && (FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1)
constexpr bool kExactDoubleOps = true;
#else
constexpr bool kExactDoubleOps = false;
#endif

// Converts the validated text [p, end) with from_chars: narrowed into buf
// (room for end - p chars) without the '+' that from_chars does not take.
NumberResult<double> Convert(const char16_t* p, const char16_t* end, char* buf) {
  char* o = buf;
  for (; p < end; ++p) {
    if (*p != u'+') *o++ = *p == u'E' ? 'e' : static_cast<char>(*p);
  }
  double v = 0;
  if (std::from_chars(buf, o, v).ec == std::errc()) return {v, S::Ok};
  const bool neg = *buf == '-';
  const Magnitude m = MagnitudeOf(buf, o);
  // FloatToText's text of the largest Doubles must read back as them.
  if (PrintsAsLargest(m)) return {neg ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max(), S::Ok};
  const double beyond = m.e10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return {neg ? -beyond : beyond, S::OutOfRange};
}

// Checks the grammar after the leading blanks. Most texts (a mantissa of at
// most 2^53 in at most 19 digits, a value within 10^22 of it) convert here
// with one correctly rounded operation on exact operands; the others go to
// from_chars.
NumberResult<double> ReadFloatBody(const char16_t* const first, const char16_t* const end, unsigned syntax) {
  const char16_t* p = first;
  bool neg = false;
  if ((*p == u'-' && (syntax & kMinusSign)) || (*p == u'+' && (syntax & kPlusSign))) {
    neg = *p == u'-';
    ++p;
  }
  // The mantissa's digits as one integer m, exact up to 19 digits (leading
  // zeros count, but few texts have many); the value is m x 10^e10.
  uint64_t m = 0;
  const char16_t* const mantissa = p;
  while (p < end && IsDigit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - u'0');
  int64_t digits = p - mantissa;
  int64_t e10 = 0;
  if (p < end && *p == u'.') {
    const char16_t* const fraction = ++p;
    while (p < end && IsDigit(*p)) m = m * 10 + static_cast<uint64_t>(*p++ - u'0');
    e10 = fraction - p;
    digits -= e10;
  }
  if (p < end && (*p == u'e' || *p == u'E')) {
    ++p;
    bool negExp = false;
    if (p < end && (*p == u'+' || *p == u'-')) negExp = *p++ == u'-';
    const char16_t* const exp = p;
    int64_t x = 0;
    for (; p < end && IsDigit(*p); ++p) x = x < 100000 ? x * 10 + (*p - u'0') : x;
    if (p == exp) return Fail(S::Malformed);
    e10 += negExp ? -x : x;
  }
  // A lone point or an exponent without mantissa (".", "e5") spells no number.
  if (p != end || digits == 0) return Fail(S::Malformed);
  if (kExactDoubleOps && digits <= 19 && m <= (uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
    const double v = static_cast<double>(m);
    const double r = e10 < 0 ? v / detail::kExactPow10[-e10] : v * detail::kExactPow10[e10];
    return {neg ? -r : r, S::Ok};
  }
  const size_t len = static_cast<size_t>(end - first);
  char small[64];
  if (len <= sizeof small) return Convert(first, end, small);
  std::string big(len, '\0');
  return Convert(first, end, big.data());
}

}  // namespace

NumberResult<int32_t> ReadInt(std::u16string_view s, unsigned syntax) {
  const size_t n = s.size();
  size_t i = 0;
  if (syntax & kLeadingBlanks) {
    while (i < n && s[i] == u' ') ++i;
  }
  if (i == n) return {0, S::Empty};
  bool neg = false;
  if ((s[i] == u'-' && (syntax & kMinusSign)) || (s[i] == u'+' && (syntax & kPlusSign))) {
    neg = s[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (syntax & kHexadecimal) {
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
      hex = true;
      ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
      hex = true;
      i += 2;
    }
  }
  if (i == n) return {0, S::Malformed};
  for (size_t j = i; j < n; ++j) {
    if (!(hex ? IsHexDigit(s[j]) : IsDigit(s[j]))) return {0, S::Malformed};
  }
  while (i + 1 < n && s[i] == u'0') ++i;  // leading zeros never count against the range
  const size_t len = n - i;
  char buf[16];
  if (hex) {
    if (len > 8) return {0, S::OutOfRange};
    Narrow(s.data() + i, len, buf);
    uint32_t u = 0;
    std::from_chars(buf, buf + len, u, 16);
    return {static_cast<int32_t>(neg ? 0u - u : u), S::Ok};
  }
  if (len > 10) return {0, S::OutOfRange};
  Narrow(s.data() + i, len, buf);
  int64_t v = 0;
  std::from_chars(buf, buf + len, v);
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return {0, S::OutOfRange};
  return {static_cast<int32_t>(v), S::Ok};
}

NumberResult<double> ReadFloat(std::u16string_view s, unsigned syntax) {
  const char16_t* p = s.data();
  const char16_t* end = p + s.size();
  if (syntax & kLeadingBlanks) {
    while (p < end && *p == u' ') ++p;
  }
  if (p == end) return Fail(S::Empty);
  return ReadFloatBody(p, end, syntax);
}

}  // namespace jw
