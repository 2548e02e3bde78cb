// Number texts: the two readers, the two writers and their round trip.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "util/MyFunc.h"
#include "util/Numbers.h"
#include "util/Utf.h"

namespace {

using jw::FloatToText;
using jw::IntToText;
using jw::StrToFloatSafe;
using jw::StrToIntSafe;

std::string Show(std::u16string_view s) { return jw::Utf16ToUtf8(s); }

struct IntCase {
  std::u16string_view text;
  int32_t value;
};

TEST(StrToIntSafe, Grammar) {
  const IntCase cases[] = {
      {u"12", 12},
      {u"  -7", -7},
      {u"+3", 3},
      {u"007", 7},
      {u"-0", 0},
      {u"$1F", 31},
      {u"$1f", 31},
      {u"0x10", 16},
      {u"0X1f", 31},
      {u"x10", 16},
      {u"X10", 16},
      {u"-$10", -16},
      {u"+0x10", 16},
      {u" $A", 10},
      // decimal range, leading zeros do not count against it
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"00000000002147483647", 2147483647},
      {u"-000000000002147483648", INT32_MIN},
      {u"2147483648", 0},
      {u"-2147483649", 0},
      {u"99999999999", 0},
      // hexadecimal: a 32-bit pattern, then the sign
      {u"$FFFFFFFF", -1},
      {u"$80000000", INT32_MIN},
      {u"$7FFFFFFF", INT32_MAX},
      {u"-$FFFFFFFF", 1},
      {u"-$80000000", INT32_MIN},
      {u"$000000001", 1},
      {u"$100000000", 0},
      // unreadable
      {u"", 0},
      {u"-", 0},
      {u"+", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"x", 0},
      {u"   ", 0},
      {u"12 ", 0},
      {u"1 2", 0},
      {u"- 7", 0},
      {u"+-3", 0},
      {u"--3", 0},
      {u"\t12", 0},
      {u"1.5", 0},
      {u"1e3", 0},
      {u"12a", 0},
      {u"$1G", 0},
      {u"$-1", 0},
      {u"0x-1", 0},
      {u"$$1", 0},
      {u"0$1", 0},
      {u"\uFF11\uFF12", 0},  // full-width digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToIntSafe(c.text), c.value) << "text [" << Show(c.text) << "]";
  }
}

TEST(IntToText, Values) {
  const std::pair<int32_t, std::u16string_view> cases[] = {
      {0, u"0"},        {7, u"7"},
      {-7, u"-7"},      {100, u"100"},
      {INT32_MAX, u"2147483647"}, {INT32_MIN, u"-2147483648"},
  };
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(IntToText(v), text) << v;
    EXPECT_EQ(StrToIntSafe(IntToText(v)), v);
  }
  std::u16string line = u"lc";
  jw::AppendIntText(line, -12);
  EXPECT_EQ(line, u"lc-12");
}

struct FloatCase {
  std::u16string_view text;
  double value;
};

TEST(StrToFloatSafe, Grammar) {
  const std::u16string manyZeros = u"0." + std::u16string(80, u'0') + u"1";
  const FloatCase cases[] = {
      {u"12.5", 12.5},
      {u"  12", 12},
      {u"-.5", -0.5},
      {u"+.5", 0.5},
      {u"12.", 12},
      {u".5", 0.5},
      {u"0.1", 0.1},
      {u"1e3", 1000},
      {u"1E-3", 0.001},
      {u"1.e2", 100},
      {u"+.5e+1", 5},
      {u"-2.5E-0", -2.5},
      {u"007", 7},
      {u"1234.5678", 1234.5678},
      {u"123456.789012", 123456.789012},
      {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {u"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {u"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {manyZeros, 1e-81},
      // beyond a Double reads as 0, as does a value too small for one
      {u"1e400", 0},
      {u"-1e400", 0},
      {u"1e-400", 0},
      {u"2e-324", 0},
      // readable but without a digit in the mantissa
      {u".", 0},
      {u"e5", 0},
      {u"-e5", 0},
      {u".e5", 0},
      // unreadable
      {u"", 0},
      {u"-", 0},
      {u"+", 0},
      {u"   ", 0},
      {u"1,5", 0},
      {u"12 ", 0},
      {u"1 2", 0},
      {u"- 1", 0},
      {u"\t1", 0},
      {u"1e", 0},
      {u"1e+", 0},
      {u"1e 5", 0},
      {u"1e5.5", 0},
      {u"1.5.2", 0},
      {u"--1", 0},
      {u"+-1", 0},
      {u"abc", 0},
      {u"1d3", 0},
      {u"0x10", 0},
      {u"inf", 0},
      {u"nan", 0},
      {u"\uFF11", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToFloatSafe(c.text), c.value) << "text [" << Show(c.text) << "]";
  }
}

TEST(StrToFloatSafe, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(StrToFloatSafe(u"-0")));
  EXPECT_FALSE(std::signbit(StrToFloatSafe(u"0")));
}

TEST(FloatToText, Values) {
  const double inf = std::numeric_limits<double>::infinity();
  const FloatCase cases[] = {
      {u"NAN", std::numeric_limits<double>::quiet_NaN()},
      {u"NAN", -std::numeric_limits<double>::quiet_NaN()},
      {u"INF", inf},
      {u"-INF", -inf},
      {u"0", 0.0},
      {u"0", -0.0},
      {u"100", 100},
      {u"0.5", 0.5},
      {u"1234.5678", 1234.5678},
      {u"0.3", 0.1 + 0.2},
      {u"0.666666666666667", 2.0 / 3.0},
      {u"0.333333333333333", 1.0 / 3.0},
      {u"0.0001", 0.0001},
      {u"1E-5", 0.00001},
      {u"0.00015", 0.00015},
      {u"9.9999E-5", 0.000099999},
      {u"0.0001", 0.00009999999999999999},  // rounds up into fixed notation
      {u"123456789012345", 123456789012345.0},
      {u"123456789012346", 123456789012345.6},
      {u"999999999999999", 999999999999999.0},
      {u"1E15", 1e15},
      {u"1.23456789012346E15", 1234567890123456.0},
      {u"1E16", 1e16},
      {u"100000000000000", 1e14},
      {u"-2.5", -2.5},
      {u"-0.00015", -0.00015},
      {u"1E-10", 1e-10},
      {u"1.5E300", 1.5e300},
      {u"1.79769313486232E308", std::numeric_limits<double>::max()},
      {u"2.2250738585072E-308", std::numeric_limits<double>::min()},
      {u"4.94065645841247E-324", std::numeric_limits<double>::denorm_min()},
      {u"-1.25E-7", -1.25e-7},
      {u"12345.678", 12345.678},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text) << "value " << c.value;
  }
}

// An exact half at the 16th digit goes away from zero; half-to-even would
// differ in every row where the 15th digit is even.
TEST(FloatToText, ExactHalfGoesAwayFromZero) {
  const FloatCase cases[] = {
      {u"1.00000000000001E15", 1000000000000005.0},
      {u"-1.00000000000001E15", -1000000000000005.0},
      {u"1.00000000000003E15", 1000000000000025.0},
      {u"9.00719925474099E15", 9007199254740985.0},
      {u"123456789012345", 123456789012344.5},
      {u"-123456789012345", -123456789012344.5},
      {u"0.100051879882813", 6557.0 / 65536.0},
      {u"2.38418579101563E-7", std::ldexp(1.0, -22)},
      // the carry runs through every digit and moves the point
      {u"1E15", 999999999999999.5},
      // a hair below the half rounds down
      {u"1E15", std::nextafter(1000000000000005.0, 0.0)},
      {u"0.100051879882812", std::nextafter(6557.0 / 65536.0, 0.0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text) << "value " << c.value;
  }
}

TEST(FloatToText, AppendKeepsWhatIsThere) {
  std::u16string line = u"ci 1 ";
  jw::AppendFloatText(line, -0.25);
  line += u' ';
  jw::AppendFloatText(line, 1e-5);
  EXPECT_EQ(line, u"ci 1 -0.25 1E-5");
}

TEST(FloatToText, GivesBackReadTexts) {
  const std::u16string_view cases[][2] = {
      {u"0.1", u"0.1"},
      {u"007", u"7"},
      {u"1e3", u"1000"},
      {u"-.5", u"-0.5"},
      {u"1E-5", u"1E-5"},
      {u"0.0001", u"0.0001"},
      {u"999999999999999", u"999999999999999"},
      {u"99999999999999.9", u"99999999999999.9"},
      {u"0.000123456789012345", u"0.000123456789012345"},
      {u"1.23456789012345E-100", u"1.23456789012345E-100"},
      {u"1E15", u"1E15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(StrToFloatSafe(c[0])), c[1]) << Show(c[0]);
  }
}

// The largest Doubles print as 1.79769313486232E308, a hair beyond the range:
// that text, and every text that rounds to it, reads back as the largest.
TEST(StrToFloatSafe, ReadsThePrintedFormOfTheLargestDoubles) {
  const double max = std::numeric_limits<double>::max();
  const FloatCase cases[] = {
      {u"1.79769313486232E308", max},
      {u"-1.79769313486232E308", -max},
      {u"1.7976931348623249e308", max},
      {u"179769313486232.4E294", max},
      {u"0.000179769313486232e312", max},
      // these round to 1.79769313486233E308 or above: still beyond
      {u"1.797693134862325e308", 0},
      {u"1.79769313486233E308", 0},
      {u"-1.8e308", 0},
      {u"1.7e309", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToFloatSafe(c.text), c.value) << "text [" << Show(c.text) << "]";
  }
  for (double v : {max, -max, std::nextafter(max, 0.0), 1.797693134862315e308}) {
    const std::u16string text = FloatToText(v);
    EXPECT_EQ(FloatToText(StrToFloatSafe(text)), text) << v;
  }
}

// The normal form of digits d1..dn with |v| = 0.d1..dn x 10^e.
std::u16string NormalForm(bool neg, const std::string& d, int e) {
  std::string s = neg ? "-" : "";
  const int n = static_cast<int>(d.size());
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      s += "0.";
      s.append(static_cast<size_t>(-e), '0');
      s += d;
    } else if (n <= e) {
      s += d;
      s.append(static_cast<size_t>(e - n), '0');
    } else {
      s.append(d, 0, static_cast<size_t>(e));
      s += '.';
      s.append(d, static_cast<size_t>(e));
    }
  } else {
    s += d[0];
    if (n > 1) {
      s += '.';
      s.append(d, 1);
    }
    s += 'E';
    s += std::to_string(e - 1);
  }
  return jw::Utf8ToUtf16(s);
}

TEST(FloatToText, RandomTextsOfFifteenDigitsComeBackUnchanged) {
  std::mt19937_64 rng(20240601);
  std::uniform_int_distribution<int> len(1, 15), digit(0, 9), nonzero(1, 9), expo(-300, 300),
      near(-6, 18), coin(0, 1);
  for (int i = 0; i < 200000; ++i) {
    const int n = len(rng);
    std::string d;
    d += static_cast<char>('0' + nonzero(rng));
    for (int j = 1; j < n - 1; ++j) d += static_cast<char>('0' + digit(rng));
    if (n > 1) d += static_cast<char>('0' + nonzero(rng));
    // Most coordinates sit near the fixed range; cover the far exponents too.
    const int e = i % 4 == 0 ? expo(rng) : near(rng);
    const std::u16string text = NormalForm(coin(rng) != 0, d, e);
    ASSERT_EQ(FloatToText(StrToFloatSafe(text)), text);
  }
}

// Any double, not just short ones, against a reference rounded here from the
// exact decimal expansion: a 16th digit of 5 or more rounds the magnitude up,
// which is "nearest, exact halves away from zero".
double RoundedTo15(double v) {
  char exact[1024];
  auto r = std::to_chars(exact, exact + sizeof exact, std::fabs(v), std::chars_format::scientific, 800);
  std::string digits;
  const char* p = exact;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int e = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, e);
  std::string d15 = digits.substr(0, 15);
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && d15[static_cast<size_t>(i)] == '9') d15[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d15.insert(d15.begin(), '1');
      d15.pop_back();
      ++e;
    } else {
      ++d15[static_cast<size_t>(i)];
    }
  }
  const std::string text = (v < 0 ? "-" : "") + d15 + "e" + std::to_string(e - 14);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

TEST(FloatToText, RandomDoublesMatchExactRounding) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> scale(-8, 17);
  for (int i = 0; i < 100000; ++i) {
    double v = std::bit_cast<double>(rng());
    // Half the draws in the coordinate range, where halves at the 16th digit are exact.
    if (i % 2 == 0) v = std::ldexp(std::fmod(std::fabs(v), 1.0) + 0.5, scale(rng) * 3);
    if (!std::isfinite(v) || v == 0) continue;
    const std::u16string text = FloatToText(v);
    ASSERT_EQ(StrToFloatSafe(text), RoundedTo15(v)) << Show(text);
  }
}

// Subnormals have fewer digits of precision than fifteen: their shortest
// form is not their 15-digit rounding.
TEST(FloatToText, Subnormals) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  for (double v : {tiny, 3 * tiny, 1e-310, -2.5e-320, std::nextafter(std::numeric_limits<double>::min(), 0.0)}) {
    EXPECT_EQ(StrToFloatSafe(FloatToText(v)), RoundedTo15(v)) << v;
  }
}

}  // namespace

namespace statuses {

using jw::NumberStatus;
constexpr NumberStatus kOk = NumberStatus::Ok, kEmpty = NumberStatus::Empty, kBad = NumberStatus::Malformed,
                       kRange = NumberStatus::OutOfRange;

struct IntStatusCase {
  std::u16string_view text;
  unsigned syntax;
  int32_t value;
  NumberStatus status;
};

// Why a text reads as it does, for each syntax the callers use: the exchange
// file's, a script's signed decimal, an option's "-" only, a list position's
// digits only.
TEST(ReadInt, StatusForEachSyntax) {
  constexpr unsigned kAll = jw::kExchangeSyntax, kSigned = jw::kSigned, kMinus = jw::kMinusSign, kDigits = 0;
  const IntStatusCase cases[] = {
      {u"12", kAll, 12, kOk},
      {u"  -7", kAll, -7, kOk},
      {u"$FFFFFFFF", kAll, -1, kOk},
      {u"-0", kAll, 0, kOk},
      {u"", kAll, 0, kEmpty},
      {u"   ", kAll, 0, kEmpty},
      {u"-", kAll, 0, kBad},
      {u"$", kAll, 0, kBad},
      {u"12 ", kAll, 0, kBad},
      {u"1.5", kAll, 0, kBad},
      {u"2147483648", kAll, 0, kRange},
      {u"-2147483649", kAll, 0, kRange},
      {u"$100000000", kAll, 0, kRange},
      {u"00000000000000000000", kAll, 0, kOk},
      {u"+3", kSigned, 3, kOk},
      {u"-2147483648", kSigned, INT32_MIN, kOk},
      {u"$1F", kSigned, 0, kBad},
      {u"0x10", kSigned, 0, kBad},
      {u" 5", kSigned, 0, kBad},
      {u"", kSigned, 0, kEmpty},
      {u" ", kSigned, 0, kBad},
      {u"99999999999", kSigned, 0, kRange},
      {u"-5", kMinus, -5, kOk},
      {u"+5", kMinus, 0, kBad},
      {u"7", kDigits, 7, kOk},
      {u"-0", kDigits, 0, kBad},
      {u"+1", kDigits, 0, kBad},
      {u"2147483647", kDigits, INT32_MAX, kOk},
      {u"2147483648", kDigits, 0, kRange},
  };
  for (const auto& c : cases) {
    const auto r = jw::ReadInt(c.text, c.syntax);
    EXPECT_EQ(r.status, c.status) << "text [" << Show(c.text) << "] syntax " << c.syntax;
    EXPECT_EQ(r.value, c.value) << "text [" << Show(c.text) << "] syntax " << c.syntax;
  }
}

struct FloatStatusCase {
  std::u16string_view text;
  uint64_t bits;  // the exact value expected, sign of zero and infinity included
  NumberStatus status;
};

TEST(ReadFloat, StatusAndExactValue) {
  const FloatStatusCase cases[] = {
      {u"12.5", 0x4029000000000000, kOk},
      {u"-0", 0x8000000000000000, kOk},
      {u"0.1", 0x3FB999999999999A, kOk},
      {u"  +.5e1", 0x4014000000000000, kOk},
      {u"4.9e-324", 0x0000000000000001, kOk},
      {u"1.79769313486232E308", 0x7FEFFFFFFFFFFFFF, kOk},  // the printed largest Double
      {u"", 0, kEmpty},
      {u"  ", 0, kEmpty},
      {u".", 0, kBad},
      {u"e5", 0, kBad},
      {u"-", 0, kBad},
      {u"1e", 0, kBad},
      {u"1,5", 0, kBad},
      {u"12 ", 0, kBad},
      {u"inf", 0, kBad},
      // beyond: infinity when too large, zero when too small, with the sign
      {u"1e400", 0x7FF0000000000000, kRange},
      {u"-1.8e308", 0xFFF0000000000000, kRange},
      {u"1e-400", 0, kRange},
      {u"-2e-324", 0x8000000000000000, kRange},
      {u"0.00000000000000000000001e-310", 0, kRange},
      {u"0e999999", 0, kOk},
  };
  for (const auto& c : cases) {
    const auto r = jw::ReadFloat(c.text);
    EXPECT_EQ(r.status, c.status) << "text [" << Show(c.text) << "]";
    EXPECT_EQ(std::bit_cast<uint64_t>(r.value), c.bits) << "text [" << Show(c.text) << "]";
  }
  // Narrower syntaxes refuse what they leave out.
  EXPECT_EQ(jw::ReadFloat(u" 5", jw::kSigned).status, kBad);
  EXPECT_EQ(jw::ReadFloat(u"+5", jw::kMinusSign).status, kBad);
  EXPECT_EQ(jw::ReadFloat(u"-5", 0).status, kBad);
  EXPECT_EQ(jw::ReadFloat(u"-5", jw::kMinusSign).value, -5.0);
}

// Texts of up to 20 digits with the point anywhere and exponents around the
// edges of the quick conversion (2^53, 10^22), against from_chars: both must
// give the correctly rounded value.
TEST(ReadFloat, AgreesWithFromCharsOnRandomDecimals) {
  std::mt19937_64 rng(638);
  std::uniform_int_distribution<int> len(1, 20), digit(0, 9), expo(-40, 40), coin(0, 3);
  for (int i = 0; i < 200000; ++i) {
    std::string text = coin(rng) == 0 ? "-" : "";
    const int n = len(rng);
    const int point = std::uniform_int_distribution<int>(0, n)(rng);
    for (int j = 0; j < n; ++j) {
      if (j == point) text += '.';
      text += static_cast<char>('0' + digit(rng));
    }
    if (coin(rng) != 0) {
      text += 'e';
      text += std::to_string(expo(rng));
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto r = jw::ReadFloat(jw::Utf8ToUtf16(text));
    ASSERT_EQ(r.status, NumberStatus::Ok) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(r.value), std::bit_cast<uint64_t>(expected)) << text;
  }
}

}  // namespace statuses
