#include "jw/MyFunc.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "util/Rotation.h"

namespace jw {

namespace {

size_t Widen(char16_t* dst, const char* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char16_t>(src[i]);
  return static_cast<size_t>(n);
}

void AppendAscii(std::u16string& out, const char* p, size_t n) {
  char16_t buf[40];
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char16_t>(static_cast<unsigned char>(p[i]));
  out.append(buf, n);
}

// Significant digits d1..dn (no trailing zeros) and E with |v| = 0.d1..dn x 10^E.
// The digits live in buf, where to_chars wrote them.
struct Decimal {
  char buf[40];
  char* d;
  int n;
  int e;
};

// Reads to_chars' scientific output "d[.ddd]e(+|-)xx" in place: the first
// digit moves onto the point so that all digits are contiguous.
void ParseScientific(char* end, Decimal& out) {
  char* p = out.buf;
  char* x = end - 3;  // the exponent has at least two digits
  while (*x != 'e') --x;
  int exp = 0;
  for (const char* q = x + 2; q < end; ++q) exp = exp * 10 + (*q - '0');
  out.e = (x[1] == '-' ? -exp : exp) + 1;
  if (p[1] == '.') {
    p[1] = p[0];
    out.d = p + 1;
    out.n = static_cast<int>(x - p) - 1;
  } else {
    out.d = p;
    out.n = 1;
  }
  while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
}

// True when the 16 digits (as integer m, value m x 10^k) are exactly the
// binary value a, i.e. a lies exactly halfway between two 15-digit values.
bool IsExactly(double a, uint64_t m, int k) {
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  int e;
  if (biased == 0) {
    e = -1074;
  } else {
    mant |= uint64_t{1} << 52;
    e = biased - 1075;
  }
  const int tz = std::countr_zero(mant);
  mant >>= tz;
  e += tz;
  // m ends in 5, so it is odd: m x 10^k has the odd part m x 5^k (or m / 5^-k)
  // and the binary exponent k.
  if (e != k) return false;
  if (k >= 0) {
    uint64_t odd = m;
    for (int i = 0; i < k; ++i) {
      if (odd > mant / 5) return false;
      odd *= 5;
    }
    return odd == mant;
  }
  if (-k > 22) return false;  // 5^23 exceeds every 16-digit m
  uint64_t p5 = 1;
  for (int i = 0; i < -k; ++i) p5 *= 5;
  return m % p5 == 0 && m / p5 == mant;
}

// Keeps the first 15 digits, rounding the magnitude up when asked.
void CutTo15(Decimal& out, bool up) {
  if (up) {
    int i = 14;
    while (i >= 0 && out.d[i] == '9') out.d[i--] = '0';
    if (i < 0) {
      out.d[0] = '1';
      out.n = 1;
      ++out.e;
      return;
    }
    ++out.d[i];
  }
  int n = 15;
  while (n > 1 && out.d[n - 1] == '0') --n;
  out.n = n;
}

// |a| (finite, non-zero) rounded to 15 significant digits, exact halves away from zero.
void ToDecimal15(double a, Decimal& out) {
  char* const buf = out.buf;
  auto r = std::to_chars(buf, buf + sizeof out.buf, a, std::chars_format::scientific);
  ParseScientific(r.ptr, out);
  if (a >= std::numeric_limits<double>::min()) {
    // The shortest form is, among the shortest texts that read back as a, the
    // one closest to a. With up to 15 digits it is the 15-digit rounding:
    // 15-digit decimals lie further apart than normal doubles. With 16 or 17,
    // no 15-digit midpoint lies strictly between it and a (the midpoint would
    // have been chosen instead), so its own digits round the same way; only
    // a form that is itself the midpoint leaves the side undecided.
    if (out.n <= 15) return;
    const char next = out.d[15];
    if (out.n == 17 || next != '5') {
      CutTo15(out, next >= '5');
      return;
    }
    uint64_t m = 0;
    for (int i = 0; i < 16; ++i) m = m * 10 + static_cast<uint64_t>(out.d[i] - '0');
    if (IsExactly(a, m, out.e - 16)) {
      CutTo15(out, true);
      return;
    }
  }
  // Subnormals (too coarse for the argument above) and near-midpoints.
  r = std::to_chars(buf, buf + sizeof out.buf, a, std::chars_format::scientific, 14);
  ParseScientific(r.ptr, out);
}

}  // namespace

void AppendIntText(std::u16string& out, int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  AppendAscii(out, buf, static_cast<size_t>(r.ptr - buf));
}

std::u16string IntToText(int32_t v) {
  std::u16string s;
  AppendIntText(s, v);
  return s;
}

void AppendFloatText(std::u16string& out, double v) {
  if (std::isnan(v)) {
    out.append(u"NAN");
    return;
  }
  if (std::isinf(v)) {
    out.append(v < 0 ? u"-INF" : u"INF");
    return;
  }
  if (v == 0) {
    out.push_back(u'0');
    return;
  }
  Decimal dec;
  ToDecimal15(std::fabs(v), dec);

  char16_t buf[40];
  size_t k = 0;
  if (v < 0) buf[k++] = u'-';
  const int n = dec.n;
  const int e = dec.e;
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      buf[k++] = u'0';
      buf[k++] = u'.';
      for (int z = 0; z < -e; ++z) buf[k++] = u'0';
      k += Widen(buf + k, dec.d, n);
    } else if (n <= e) {
      k += Widen(buf + k, dec.d, n);
      for (int z = n; z < e; ++z) buf[k++] = u'0';
    } else {
      k += Widen(buf + k, dec.d, e);
      buf[k++] = u'.';
      k += Widen(buf + k, dec.d + e, n - e);
    }
  } else {
    buf[k++] = static_cast<char16_t>(dec.d[0]);
    if (n > 1) {
      buf[k++] = u'.';
      k += Widen(buf + k, dec.d + 1, n - 1);
    }
    buf[k++] = u'E';
    char xb[8];
    auto r = std::to_chars(xb, xb + sizeof xb, e - 1);
    for (const char* q = xb; q < r.ptr; ++q) buf[k++] = static_cast<char16_t>(*q);
  }
  out.append(buf, k);
}

std::u16string FloatToText(double v) {
  std::u16string s;
  AppendFloatText(s, v);
  return s;
}

void RotatePoint(double& ox, double& oy, double x, double y, double cx, double cy, double ang) {
  // The 15-digit pi is part of the result: hosts compare coordinates made this way.
  detail::RotateExactly(ox, oy, x, y, cx, cy, ang);
}

namespace {

// Lengths are carried as an unevaluated sum hi + lo of long doubles
// (|lo| <= half an ulp of hi), about twice the type's precision: enough to
// round the exact length to a double, or to a multiple of 1e-10, the way
// exact arithmetic would.
using LD = long double;

struct Pair {
  LD hi, lo;
};

Pair TwoSum(LD a, LD b) {
  const LD s = a + b;
  const LD bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Pair FastTwoSum(LD a, LD b) {  // |a| >= |b|, or a == 0
  const LD s = a + b;
  return {s, b - (s - a)};
}

Pair TwoProd(LD a, LD b) {
  // Veltkamp's split halves the mantissa; products of halves are exact.
  static constexpr LD kSplit =
      static_cast<LD>(std::uint64_t{1} << ((std::numeric_limits<LD>::digits + 1) / 2)) + 1;
  const LD p = a * b;
  const LD ta = kSplit * a, tb = kSplit * b;
  const LD ah = ta - (ta - a), al = a - ah;
  const LD bh = tb - (tb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// hi + lo rounded to the nearest double, ties to even.
double RoundToDouble(Pair v) {
  const double d = static_cast<double>(v.hi);
  if (v.lo == 0) return d;
  // Only a hi exactly halfway between two doubles can round the wrong way.
  if (std::isinf(d)) {
    const LD threshold = std::ldexp(static_cast<LD>((std::uint64_t{1} << 54) - 1), 970);
    const bool below = std::fabs(v.hi) == threshold && (v.lo < 0) == (v.hi > 0);
    return below ? std::copysign(std::numeric_limits<double>::max(), d) : d;
  }
  const LD rest = v.hi - static_cast<LD>(d);  // exact
  if (rest == 0) return d;
  const double inf = std::numeric_limits<double>::infinity();
  const double beyond = std::nextafter(d, rest > 0 ? inf : -inf);
  if (std::isinf(beyond)) return d;
  const LD mid = (static_cast<LD>(d) + beyond) / 2;
  return v.hi == mid && (v.lo > 0) == (rest > 0) ? beyond : d;
}

// The exact distance between two points as (hi + lo) * 2^scale, from the
// exact differences, with the squares and the square root carried to about
// 2^-120. Scaling keeps the squares far from overflow and underflow.
struct Length {
  Pair v;
  int scale;
  bool finite;
};

Length ExactLength(double x1, double y1, double x2, double y2) {
  Pair dx = TwoSum(x2, -static_cast<LD>(x1));
  Pair dy = TwoSum(y2, -static_cast<LD>(y1));
  const LD big = std::max(std::fabs(dx.hi), std::fabs(dy.hi));
  if (!std::isfinite(dx.hi) || !std::isfinite(dy.hi)) {
    return {{std::sqrt(dx.hi * dx.hi + dy.hi * dy.hi), 0}, 0, false};
  }
  if (big == 0) return {{0, 0}, 0, true};
  int scale = 0;
  std::frexp(big, &scale);
  dx = {std::ldexp(dx.hi, -scale), std::ldexp(dx.lo, -scale)};
  dy = {std::ldexp(dy.hi, -scale), std::ldexp(dy.lo, -scale)};
  const Pair ax = TwoProd(dx.hi, dx.hi), ay = TwoProd(dy.hi, dy.hi);
  Pair s = TwoSum(ax.hi, ay.hi);
  const LD low = s.lo + ax.lo + ay.lo + 2 * (dx.hi * dx.lo + dy.hi * dy.lo) + (dx.lo * dx.lo + dy.lo * dy.lo);
  s = FastTwoSum(s.hi, low);
  // One Newton step on the long double root gives the low part.
  const LD r = std::sqrt(s.hi);
  const Pair rr = TwoProd(r, r);
  const LD corr = (((s.hi - rr.hi) - rr.lo) + s.lo) / (2 * r);
  return {FastTwoSum(r, corr), scale, true};
}

}  // namespace

double PointDistance(double x1, double y1, double x2, double y2) {
  const Length len = ExactLength(x1, y1, x2, y2);
  if (!len.finite) return static_cast<double>(len.v.hi);
  return RoundToDouble({std::ldexp(len.v.hi, len.scale), std::ldexp(len.v.lo, len.scale)});
}

double DimensionLength(double x1, double y1, double x2, double y2) {
  // The label rounds the Double that PointDistance returns, not the exact
  // length: the two differ in the last place and can straddle a step.
  const double d = PointDistance(x1, y1, x2, y2);
  if (!std::isfinite(d)) return d;
  // p = d * 1e10 exactly (1e10 is exact in any long double).
  constexpr LD kTen10 = 1e10L;
  const Pair p = TwoProd(d, kTen10);
  // n = floor(p + 1/2), as nh + nl.
  constexpr LD kWhole = static_cast<LD>(std::uint64_t{1} << 63);  // from here on every hi is whole
  LD nh, nl = 0;
  if (p.hi < kWhole) {
    nh = std::floor(p.hi);
    const LD frac = p.hi - nh;  // exact
    if (frac > 0.5L || (frac == 0.5L && p.lo >= 0)) nh += 1;
  } else {
    nh = p.hi;
    nl = std::floor(p.lo);
    if (p.lo - nl >= 0.5L) nl += 1;
  }
  // n / 1e10 with the exact remainder of the division carried along.
  const LD q = nh / kTen10;
  const Pair qt = TwoProd(q, kTen10);
  const LD rem = (nh - qt.hi) - qt.lo;  // exact
  return RoundToDouble(FastTwoSum(q, (rem + nl) / kTen10));
}

int32_t TextLength(std::u16string_view s) { return static_cast<int32_t>(s.size()); }

std::u16string CharAt(std::u16string_view s, int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= s.size()) return {};
  return std::u16string(1, s[static_cast<size_t>(i)]);
}

int32_t PosOf(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty()) return -1;
  const size_t p = s.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<int32_t>(p);
}

std::u16string SubstrFrom(std::u16string_view s, int32_t i) {
  if (i < 0) i = 0;
  if (static_cast<size_t>(i) >= s.size()) return {};
  return std::u16string(s.substr(static_cast<size_t>(i)));
}

std::u16string SubstrLen(std::u16string_view s, int32_t i, int32_t n) {
  if (n <= 0) return {};
  if (i < 0) i = 0;
  if (static_cast<size_t>(i) >= s.size()) return {};
  return std::u16string(s.substr(static_cast<size_t>(i), static_cast<size_t>(n)));
}

std::u16string RemoveSpaces(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c > u' ' && c != u'\u3000') out.push_back(c);
  }
  return out;
}

bool IsHalfWidth(std::u16string_view s) {
  // Whole-text comparison in code-unit order, as the callers rely on it.
  return (s >= u" " && s <= u"~") || (s >= u"\uFF61" && s <= u"\uFF9F");
}

int32_t SurrogateKind(std::u16string_view s) {
  if (s.empty()) return 0;
  const char16_t c = s[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
  // Wraps like 32-bit hardware arithmetic instead of overflowing.
  const uint32_t v = static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                     static_cast<uint32_t>(b) * 65536u;
  return static_cast<int32_t>(v);
}

}  // namespace jw
