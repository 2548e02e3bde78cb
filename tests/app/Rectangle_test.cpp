// The rectangle an OK writes into the exchange file.
#include <cmath>

#include "AppTestSupport.h"
#include "util/MyFunc.h"
#include "util/Utf.h"

namespace jw::test {
namespace {

using Lines = std::vector<std::string>;

// Layer group, layer, colour and line type, in the order the answer sends them, as they stand when
// the host has sent no records.
const Lines kDefaultAttributes = {"lg0", "ly0", "lc1", "lt1"};

// The first list is taken by value, so appending to it leaves the caller's constant unchanged.
Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class RectangleTest : public FormTest {};

// Mode 4 centres the 100 by 50 rectangle on the origin, so x runs from -50 to 50 and y from -25 to
// 25. Comparing whole bytes also fixes the CRLF line ends and the order of the sides.
TEST_F(RectangleTest, TypicalRunWritesTheAnswerByteForByte) {
  HostWrites(Fixture("host_typical.txt"));
  RunOk(u"100", u"50", 0, 4);

  ASSERT_TRUE(form.IsClosed());
  EXPECT_TRUE(form.AnswerWritten());
  EXPECT_EQ(ReadBytes(Exchange()),
            "lg0\r\nly0\r\nlc1\r\nlt1\r\n"
            "-50 -25 50 -25\r\n50 -25 50 25\r\n50 25 -50 25\r\n-50 25 -50 -25\r\n");
  const Lines settings = CrLfLines(ReadBytes(Settings()));
  ASSERT_GE(settings.size(), 6u);
  EXPECT_EQ(settings[2], "100");
  EXPECT_EQ(settings[3], "50");
  EXPECT_EQ(settings[4], "4");
}

TEST_F(RectangleTest, AnswerKeepsTheUtf8OfTheFileRead) {
  HostWrites(Fixture("host_utf8.txt"));
  RunOk(u"100", u"50", 0, 4);
  // The answer starts with the byte order mark EF BB BF, which the answer of the typical run does
  // not have.
  EXPECT_EQ(ReadBytes(Exchange()),
            "\xEF\xBB\xBFlg0\r\nly0\r\nlc1\r\nlt1\r\n"
            "-50 -25 50 -25\r\n50 -25 50 25\r\n50 25 -50 25\r\n-50 25 -50 -25\r\n");
}

struct PlacementCase {
  int32_t mode;
  // Four lines of "x1 y1 x2 y2": bottom, right, top, left, each starting where the one before it
  // ends.
  Lines sides;
};

class PlacementTest : public FormTest, public ::testing::WithParamInterface<PlacementCase> {};

// Width 100 and height 50 differ, so a swapped axis or half shows.
TEST_P(PlacementTest, PutsTheChosenPointAtTheOrigin) {
  const PlacementCase& c = GetParam();
  RunOk(u"100", u"50", 0, c.mode);  // no host file: the initial attributes
  EXPECT_EQ(AnswerLines(), Concat(kDefaultAttributes, c.sides));
}

// Modes 0 to 2 put the left edge at x 0, 3 to 5 the centre, 6 to 8 the right edge; within each
// three the top, the middle and the bottom lie at y 0. Mode 7 is thus right and middle: x from
// -100 to 0, y from -25 to 25.
INSTANTIATE_TEST_SUITE_P(
    NineModesAndNone, PlacementTest,
    ::testing::Values(
        PlacementCase{0, {"0 -50 100 -50", "100 -50 100 0", "100 0 0 0", "0 0 0 -50"}},
        PlacementCase{1, {"0 -25 100 -25", "100 -25 100 25", "100 25 0 25", "0 25 0 -25"}},
        PlacementCase{2, {"0 0 100 0", "100 0 100 50", "100 50 0 50", "0 50 0 0"}},
        PlacementCase{3, {"-50 -50 50 -50", "50 -50 50 0", "50 0 -50 0", "-50 0 -50 -50"}},
        PlacementCase{4, {"-50 -25 50 -25", "50 -25 50 25", "50 25 -50 25", "-50 25 -50 -25"}},
        PlacementCase{5, {"-50 0 50 0", "50 0 50 50", "50 50 -50 50", "-50 50 -50 0"}},
        PlacementCase{6, {"-100 -50 0 -50", "0 -50 0 0", "0 0 -100 0", "-100 0 -100 -50"}},
        PlacementCase{7, {"-100 -25 0 -25", "0 -25 0 25", "0 25 -100 25", "-100 25 -100 -25"}},
        PlacementCase{8, {"-100 0 0 0", "0 0 0 50", "0 50 -100 50", "-100 50 -100 0"}},
        // Nothing selected (only a settings file can do that): as mode 2.
        PlacementCase{-1, {"0 0 100 0", "100 0 100 50", "100 50 0 50", "0 50 0 0"}}));

TEST_F(RectangleTest, PaperSizeStartsWithBz) {
  RunOk(u"100", u"50", 1, 2);
  const Lines lines = AnswerLines();
  // One line for bz, four attributes and four sides. The bz has to come before the attributes.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "bz");
  EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 5), kDefaultAttributes);
}

struct AttributeCase {
  const char* fixture;
  Lines attributes;
};

class AttributeTest : public FormTest, public ::testing::WithParamInterface<AttributeCase> {};

// The host's first records of each kind, not the later ones.
TEST_P(AttributeTest, UsesTheHostsCurrentAttributes) {
  HostWrites(Fixture(GetParam().fixture));
  RunOk(u"100", u"50", 0, 2);
  const Lines lines = AnswerLines();
  const Lines& expected = GetParam().attributes;
  // The four sides follow the attributes directly, so a width line makes the answer nine lines
  // long instead of eight. The check of the first side below shows that no further attribute line
  // slipped in.
  ASSERT_EQ(lines.size(), expected.size() + 4);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(lines[expected.size()], "0 0 100 0");
}

// Layer group 10 is written as the single digit A.
INSTANTIATE_TEST_SUITE_P(Records, AttributeTest,
                         ::testing::Values(AttributeCase{"host_typical.txt", {"lg0", "ly0", "lc1", "lt1"}},
                                           AttributeCase{"host_group10.txt", {"lgA", "ly2", "lc5", "lt3"}},
                                           // Width line only with a width record.
                                           AttributeCase{"host_width.txt", {"lg0", "ly0", "lc1", "lt1", "lw0"}}));

// Goes through the application's own parser, which takes UTF-16, so scientific forms such as
// 1.6E-13 can be compared as numbers.
double Num(const std::string& s) { return StrToFloatSafe(Utf8ToUtf16(s)); }

// Splits at each single space, so two in a row would give an empty field. For the last field sp is
// npos, and the length npos - start is still large enough to take the rest of the line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t sp = line.find(' ', start);
    out.push_back(line.substr(start, sp - start));
    if (sp == std::string::npos) return out;
    start = sp + 1;
  }
}

// With the axis at 90 degrees the bottom-right corner (100, 0) should land on (0, 100). The cosine
// is not exactly zero, and the small remainder is written out, not rounded to 0.
TEST_F(RectangleTest, AxisAngle90WritesTheTinyXInScientificForm) {
  HostWrites("hk 90\r\n");
  RunOk(u"100", u"50", 0, 2);
  const Lines lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u);
  const std::vector<std::string> first = Fields(lines[4]);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], "0");
  EXPECT_EQ(first[1], "0");
  // cos of the 15-digit pi's right angle is about 1.6E-15, times 100.
  EXPECT_TRUE(first[2].starts_with("1.6") && first[2].ends_with("E-13")) << first[2];
  EXPECT_EQ(first[3], "100");
  const std::vector<std::string> second = Fields(lines[5]);
  ASSERT_EQ(second.size(), 4u);
  // The top-right corner (100, 50) turns to (-50, 100).
  EXPECT_NEAR(Num(second[2]), -50, 1e-9);
  EXPECT_NEAR(Num(second[3]), 100, 1e-9);
}

struct AngleCase {
  const char* record;
  // For 30 degrees (100, 0) turns to (86.60, 50), and (100, 50) to (86.60 - 25, 50 + 43.30), which
  // is (61.60, 93.30).
  double bx, by, cx, cy;  // the corners after the bottom-right and top-right
};

class AngleTest : public FormTest, public ::testing::WithParamInterface<AngleCase> {};

// Angles are taken as the host sent them: negative and beyond 360 included.
TEST_P(AngleTest, TurnsAboutTheOrigin) {
  const AngleCase& c = GetParam();
  HostWrites(c.record);
  RunOk(u"100", u"50", 0, 2);
  const Lines lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u);
  // The first two sides are enough: the end of the bottom side is the turned bottom-right corner,
  // the end of the right side the turned top-right one.
  const auto b = Fields(lines[4]);
  const auto d = Fields(lines[5]);
  ASSERT_EQ(b.size(), 4u);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_NEAR(Num(b[2]), c.bx, 1e-9);
  EXPECT_NEAR(Num(b[3]), c.by, 1e-9);
  EXPECT_NEAR(Num(d[2]), c.cx, 1e-9);
  EXPECT_NEAR(Num(d[3]), c.cy, 1e-9);
  // The sides join up and close the outline.
  EXPECT_EQ(b[2] + " " + b[3], d[0] + " " + d[1]);
  // Compared as text, not within a tolerance: a corner shared by two sides must be written
  // identically both times, or the outline would have a gap.
  EXPECT_EQ(Fields(lines[7])[2] + " " + Fields(lines[7])[3], b[0] + " " + b[1]);
}

// 450 and -270 are the same direction as 90 and expect the same corners; -90 turns the other way.
INSTANTIATE_TEST_SUITE_P(Angles, AngleTest,
                         ::testing::Values(AngleCase{"hk 90\r\n", 0, 100, -50, 100},
                                           AngleCase{"hk -90\r\n", 0, -100, 50, -100},
                                           AngleCase{"hk 450\r\n", 0, 100, -50, 100},
                                           AngleCase{"hk -270\r\n", 0, 100, -50, 100},
                                           AngleCase{"hk 180\r\n", -100, 0, -100, -50},
                                           AngleCase{"hk 30\r\n", 86.6025403784439, 50, 61.6025403784439,
                                                     93.3012701892219}));

// At 45 degrees a side of 1e-10 spans only about 7.1e-11 in x and in y, so none of the four is
// written. The run still counts as answered, and the attributes are sent without any side.
TEST_F(RectangleTest, SidesBelowTheToleranceAreDropped) {
  HostWrites("hk 45\r\n");
  RunOk(u"1e-10", u"1e-10", 0, 2);
  EXPECT_TRUE(form.AnswerWritten());
  EXPECT_EQ(AnswerLines(), kDefaultAttributes);
}

}  // namespace
}  // namespace jw::test
