// Text cutting, character classes, geometry and colour values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "jw/MyFunc.h"
#include "jw/Utf.h"

namespace {

using namespace jw;

// UTF-8 for the failure messages, as a narrow stream does not print UTF-16 text.
std::string Show(std::u16string_view s) { return Utf16ToUtf8(s); }

// The text sought comes first, and positions start at 0. An empty one is not found (-1), unlike
// with the standard find, which would give 0.
TEST(Cutting, PosOf) {
  struct Case {
    std::u16string_view sub, s;
    int32_t pos;
  };
  const Case cases[] = {
      {u",", u"a,b", 1},
      {u",", u"ab", -1},
      {u"", u"ab", -1},
      {u"", u"", -1},
      {u"ab", u"ab", 0},
      {u"abc", u"ab", -1},
      {u"b", u"abab", 1},
      {u"ab", u"xaab", 2},
      {u"A", u"a", -1},
      {u"\u7DDA", u"\u76F4\u7DDA", 1},
      {u"\xDE00", u"a\U0001F600", 2},  // code units, not characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosOf(c.sub, c.s), c.pos) << "[" << Show(c.sub) << "] in [" << Show(c.s) << "]";
  }
}

TEST(Cutting, SubstrFrom) {
  struct Case {
    std::u16string_view s;
    int32_t i;
    std::u16string_view out;
  };
  // A start below 0 counts as 0 and one past the end gives an empty text; the INT32 limits hold
  // this at both ends of the range.
  const Case cases[] = {
      {u"abc", 0, u"abc"},  {u"abc", 1, u"bc"},        {u"abc", 2, u"c"},
      {u"abc", 3, u""},     {u"abc", 99, u""},         {u"abc", -1, u"abc"},
      {u"abc", INT32_MIN, u"abc"}, {u"abc", INT32_MAX, u""}, {u"", 0, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SubstrFrom(c.s, c.i), c.out) << Show(c.s) << " from " << c.i;
  }
}

TEST(Cutting, SubstrLen) {
  struct Case {
    std::u16string_view s;
    int32_t i, n;
    std::u16string_view out;
  };
  // A count past the end is cut, so 99 from index 1 of "abc" gives "bc". For a start of -5 and a
  // count of 2, counting from -5 would end at -3 and give nothing; the expected "ab" shows that
  // the start is moved to 0 first.
  const Case cases[] = {
      {u"abc", 0, 1, u"a"},
      {u"abc", 1, 1, u"b"},
      {u"abc", 1, 99, u"bc"},
      {u"abc", 0, 3, u"abc"},
      {u"abc", 0, INT32_MAX, u"abc"},
      {u"abc", 0, 0, u""},
      {u"abc", 0, -1, u""},
      {u"abc", 1, INT32_MIN, u""},
      // a negative start counts as 0 and keeps the full count
      {u"abc", -1, 1, u"a"},
      {u"abc", -5, 2, u"ab"},
      {u"abc", INT32_MIN, 2, u"ab"},
      {u"abc", 3, 1, u""},
      {u"abc", 7, 2, u""},
      {u"", 0, 1, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SubstrLen(c.s, c.i, c.n), c.out) << Show(c.s) << " from " << c.i << " for " << c.n;
  }
}

TEST(Cutting, LengthAndCharAt) {
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(u"abc"), 3);
  EXPECT_EQ(TextLength(u"\u77E9\U0001F600"), 3);  // a pair is two code units
  EXPECT_EQ(CharAt(u"abc", 0), u"a");
  EXPECT_EQ(CharAt(u"abc", 2), u"c");
  // Indexes count code units as well: the pair is D83D DE00, so index 1 gives its second half
  // alone.
  EXPECT_EQ(CharAt(u"\U0001F600", 1), u"\xDE00");
  // Outside the text: nothing rather than a read past the end.
  EXPECT_EQ(CharAt(u"abc", 3), u"");
  EXPECT_EQ(CharAt(u"abc", -1), u"");
}

TEST(Characters, RemoveSpaces) {
  // Input, then expected output. Spaces go from the middle too, not only from the ends. In the row
  // with \x01 and \x1F, the letters after the escapes must not be hex digits, or the compiler
  // would read them as part of the escape.
  const std::u16string_view cases[][2] = {
      {u"  \u3000\t\u3000 ", u""},
      {u"", u""},
      {u" a b\u3000c\r\n", u"abc"},
      {u"\x01x\x1Fy", u"xy"},
      {u"\u007F", u"\u007F"},          // DEL is not below U+0020
      {u"a\u00A0b", u"a\u00A0b"},      // no-break space stays
      {u"\u77E9\u5F62", u"\u77E9\u5F62"},
      {u"\uFF41 \uFF42", u"\uFF41\uFF42"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveSpaces(c[0]), c[1]) << Show(c[0]);
  }
}

TEST(Characters, IsHalfWidth) {
  // The rows fit two closed ranges, " " to "~" and U+FF61 to U+FF9F, compared as whole strings.
  // "}z" sorts before "~" and is inside; "~a" is longer than "~", sorts after it and is outside.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u" ", true},      {u"~", true},       {u"A", true},       {u"0", true},
      {u"\uFF61", true}, {u"\uFF9F", true},  {u"\uFF76", true},
      {u"", false},      {u"\x1F", false},   {u"\x7F", false},   {u"\u00A0", false},
      {u"\uFF60", false}, {u"\uFFA0", false}, {u"\u3042", false}, {u"\uFF21", false},
      // the whole text is compared, not only its first character
      {u" a", true},     {u"}z", true},      {u"~a", false},
      {u"\uFF61x", true}, {u"\uFF9Fa", false},
  };
  for (const auto& [s, half] : cases) {
    EXPECT_EQ(IsHalfWidth(s), half) << Show(s);
  }
}

TEST(Characters, SurrogateKind) {
  // 1 is a high surrogate, 2 a low one, 0 anything else, judged by the first unit: DC00 D800 gives
  // 2.
  const std::pair<std::u16string_view, int32_t> cases[] = {
      {u"\xD800", 1}, {u"\xDBFF", 1}, {u"\xDC00", 2}, {u"\xDFFF", 2},
      {u"\xD7FF", 0}, {u"\xE000", 0}, {u"a", 0},      {u"\U0001F600", 1},
      {u"\xDC00\xD800", 2},
  };
  for (const auto& [s, kind] : cases) {
    // The unit is shown as a number, since half a pair is no character to print. s[0] also means
    // that no row may hold an empty text.
    EXPECT_EQ(SurrogateKind(s), kind) << static_cast<int>(s[0]);
  }
}

TEST(Geometry, RotateByZeroIsExact) {
  const double pts[][4] = {
      {1, 0, 0, 0},
      {-3.25, 7.5, 0, 0},
      {1234.5678, -0.25, 10, 20},
      {123456.789012, 1e-5, 0, 0},
      {-0.25, 99.5, -50, 0.125},
      {0.1, 0.2, 0.3, 0.4},
  };
  for (const auto& p : pts) {
    // None of the expected coordinates is -1, so an output left unwritten shows up.
    double ox = -1, oy = -1;
    // Compared exactly, also for centres off the origin, where taking the centre away and adding
    // it back can round.
    RotatePoint(ox, oy, p[0], p[1], p[2], p[3], 0);
    EXPECT_EQ(ox, p[0]);
    EXPECT_EQ(oy, p[1]);
  }
}

TEST(Geometry, RotateByRightAnglesUsesTheFifteenDigitPi) {
  double ox, oy;
  // The 15-digit pi is a little too small, so the turn stops just short of the right angle. That
  // keeps x slightly above 0 here and for -90 below.
  RotatePoint(ox, oy, 1, 0, 0, 0, 90);
  // cos of (15-digit pi)/2 is about 1.6e-15, not 0.
  EXPECT_GT(ox, 1e-15);
  EXPECT_LT(ox, 2e-15);
  EXPECT_EQ(oy, 1.0);

  RotatePoint(ox, oy, 0, 1, 0, 0, 90);  // counter-clockwise: +y goes to -x
  EXPECT_EQ(ox, -1.0);
  EXPECT_GT(oy, 1e-15);

  RotatePoint(ox, oy, 1, 0, 0, 0, -90);
  EXPECT_GT(ox, 1e-15);
  EXPECT_EQ(oy, -1.0);

  // The point lies 2 to the right of the centre, so x becomes 10 - 2 = 8. Pi is about 3.2e-15
  // short, which lifts y by about 6.5e-15: several steps of a double near 10, so it differs from
  // 10 but stays within 1e-13.
  RotatePoint(ox, oy, 12, 10, 10, 10, 180);  // about a centre off the origin
  EXPECT_EQ(ox, 8.0);
  EXPECT_NE(oy, 10.0);
  EXPECT_NEAR(oy, 10.0, 1e-13);
}

TEST(Geometry, RotateKeepsDistanceFromCentre) {
  for (double ang : {15.0, 30.0, 45.0, 123.456, -200.0, 3600.0}) {
    double ox, oy;
    RotatePoint(ox, oy, 110, 57, 100, 50, ang);
    // The offset (10, 7) has length sqrt(149). An inexact angle moves the point along the circle
    // and not off it, so even ten full turns need room for rounding alone.
    EXPECT_NEAR(PointDistance(100, 50, ox, oy), PointDistance(100, 50, 110, 57), 1e-12) << ang;
  }
  double ox, oy;
  // The exact result is (2 cos 30, 2 sin 30), that is (sqrt(3), 1).
  RotatePoint(ox, oy, 2, 0, 0, 0, 30);
  EXPECT_NEAR(ox, std::sqrt(3.0), 1e-14);
  EXPECT_NEAR(oy, 1.0, 1e-14);
}

TEST(Geometry, PointDistance) {
  // Sides of 3 and 4 give exactly 5, so these can be compared without a tolerance, in both
  // directions and with negative coordinates.
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
  EXPECT_EQ(PointDistance(3, 4, 0, 0), 5.0);
  EXPECT_EQ(PointDistance(-1, -1, -4, -5), 5.0);
  EXPECT_EQ(PointDistance(7.5, -2, 7.5, -2), 0.0);
  EXPECT_EQ(PointDistance(0, 0, 0, -2.5), 2.5);
}

TEST(Colour, MakeRGB) {
  struct Case {
    int32_t r, g, b, rgb;
  };
  // The rows fit r + 256 g + 65536 b, with red lowest: 1, 2, 3 gives 1 + 512 + 196608 = 197121. A
  // part above 255 carries into the next one, so red 256 equals green 1, and blue 32768 reaches
  // 2^31, which wraps to INT32_MIN.
  const Case cases[] = {
      {255, 0, 0, 255},
      {0, 255, 0, 65280},
      {0, 0, 255, 16711680},
      {255, 255, 255, 16777215},
      {1, 2, 3, 197121},
      // parts are neither clamped nor masked
      {256, 0, 0, 256},
      {0, 256, 0, 65536},
      {-1, 0, 0, -1},
      {0, 0, 256, 16777216},
      {0, 0, 32768, INT32_MIN},  // 32-bit arithmetic wraps
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeRGB(c.r, c.g, c.b), c.rgb) << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
