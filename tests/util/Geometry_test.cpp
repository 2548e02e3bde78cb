// RotatePoint and PointDistance against values computed with exact
// arithmetic (tests/fixtures/geometry, with the scripts that make them).
// Every build must give the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"
#include "util/MyFunc.h"
#include "util/Utf.h"

namespace {

using namespace jw;

std::string Show(double v) { return Utf16ToUtf8(FloatToText(v)); }

std::string Hex(double v) {
  char buf[17];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<std::uint64_t>(v), 16);
  return std::string(buf, r.ptr);
}

double Decimal(const std::string& s) {
  double v = std::numeric_limits<double>::quiet_NaN();
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << s;
  return v;
}

double FromBits(const std::string& s) {
  std::uint64_t bits = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << s;
  return std::bit_cast<double>(bits);
}

std::string SameBits(double actual, double expected) {
  if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) return {};
  return "got " + Show(actual) + " (" + Hex(actual) + "), exact " + Show(expected) + " (" + Hex(expected) + ")";
}

// Right angles up to +-3600 degrees, tiny, negative and huge angles, 30 and
// 45 degrees and random ones, with points from 5e-324 to 1e300.
TEST(RotatePoint, MatchesTheExactValueToTheLastBit) {
  const auto rows = jwtest::FixtureFields("geometry/rotate.txt");
  ASSERT_GT(rows.size(), 500u) << "rotate.txt is missing or cut short";
  for (const auto& f : rows) {
    ASSERT_EQ(f.size(), 7u);
    double ox = 0, oy = 0;
    RotatePoint(ox, oy, Decimal(f[1]), Decimal(f[2]), Decimal(f[3]), Decimal(f[4]), Decimal(f[0]));
    const std::string where = "ang " + f[0] + " point " + f[1] + " " + f[2] + " centre " + f[3] + " " + f[4];
    EXPECT_EQ(SameBits(ox, FromBits(f[5])), "") << "x of " << where;
    EXPECT_EQ(SameBits(oy, FromBits(f[6])), "") << "y of " << where;
  }
}

// The first side's end of a 100 x 50 rectangle placed at its first corner,
// as the host's axis angle turns it.
TEST(RotatePoint, RectangleCornerPrintsTheExactValue) {
  struct Case {
    double ang;
    const char16_t* x;
    const char16_t* y;
  };
  const Case cases[] = {
      {90, u"1.61923086181904E-13", u"100"},
      {180, u"-100", u"3.23846172363807E-13"},
      {1.7E308, u"31.4344707793697", u"-94.9308908987004"},
      {-90, u"1.61923086181904E-13", u"-100"},
      {3600, u"100", u"-6.47709691962375E-12"},
  };
  for (const auto& c : cases) {
    double ox = 0, oy = 0;
    RotatePoint(ox, oy, 100, 0, 0, 0, c.ang);
    EXPECT_EQ(FloatToText(ox), c.x) << c.ang;
    EXPECT_EQ(FloatToText(oy), c.y) << c.ang;
  }
}

TEST(RotatePoint, InfinityAndNanFollowThePlainFormula) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y, ang;
    const char16_t* ox;
    const char16_t* oy;
  };
  const Case cases[] = {
      {1, 2, inf, u"NAN", u"NAN"},
      {1, 2, nan, u"NAN", u"NAN"},
      {1, 2, -inf, u"NAN", u"NAN"},
      {inf, 2, 0, u"INF", u"NAN"},  // sin 0 times infinity
      {inf, 0, 90, u"INF", u"INF"},  // cos t is not 0 for the 15-digit pi
      {-inf, 0, 180, u"INF", u"-INF"},
      {nan, 1, 30, u"NAN", u"NAN"},
  };
  for (const auto& c : cases) {
    double ox = 0, oy = 0;
    RotatePoint(ox, oy, c.x, c.y, 0, 0, c.ang);
    EXPECT_EQ(FloatToText(ox), c.ox) << Show(c.x) << " " << Show(c.y) << " by " << Show(c.ang);
    EXPECT_EQ(FloatToText(oy), c.oy) << Show(c.x) << " " << Show(c.y) << " by " << Show(c.ang);
  }
}

// A few thousand realistic dimensions, lines from 1e-300 to beyond the
// largest double, and lengths exactly half a step of 1e-10 long.
TEST(PointDistance, MatchesTheExactLengthToTheLastBit) {
  const auto rows = jwtest::FixtureFields("geometry/distance.txt");
  ASSERT_GT(rows.size(), 2000u) << "distance.txt is missing or cut short";
  for (const auto& f : rows) {
    ASSERT_EQ(f.size(), 6u);
    const double x1 = Decimal(f[0]), y1 = Decimal(f[1]), x2 = Decimal(f[2]), y2 = Decimal(f[3]);
    const std::string where = "from " + f[0] + " " + f[1] + " to " + f[2] + " " + f[3];
    EXPECT_EQ(SameBits(PointDistance(x1, y1, x2, y2), FromBits(f[4])), "") << where;
    EXPECT_EQ(SameBits(PointDistance(x2, y2, x1, y1), FromBits(f[4])), "") << where << " (backwards)";
    EXPECT_EQ(Utf16ToUtf8(FloatToText(DimensionLength(x1, y1, x2, y2))), f[5]) << where;
  }
}

TEST(PointDistance, InfinityAndNanFollowThePlainFormula) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x1, y1, x2, y2;
    const char16_t* d;
  };
  const Case cases[] = {
      {0, 0, inf, 0, u"INF"},
      {0, -inf, 0, 0, u"INF"},
      {inf, 0, inf, 0, u"NAN"},
      {0, 0, nan, 1, u"NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(PointDistance(c.x1, c.y1, c.x2, c.y2)), c.d);
    EXPECT_EQ(FloatToText(DimensionLength(c.x1, c.y1, c.x2, c.y2)), c.d);
  }
}

}  // namespace
