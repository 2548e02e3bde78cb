// Line, polyline, point, mark, circle and arc commands.
#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "writer_support.h"

using jw::TJGdata;
using writer_test::FileLines;
using writer_test::Lines;
using writer_test::Fresh;
using writer_test::RunCases;

namespace {

// Runs drawing calls on fresh objects and compares the lines they leave in the answer. The tables
// fix the number format, the 1e-10 tolerance below which a line, radius or flatness counts as
// nothing, and the brackets around polylines. Collected segments stay in the object between calls,
// so those cases depend on the order of set, write and reset. The last test mixes drawing with a
// colour command to see that the remembered colour survives.
TEST(WriterGeometry, LinesPointsMarks) {
  RunCases(
      {
          {"line", [](TJGdata& g) { g.S_Line(0, 0, 100, 0); }, {"0 0 100 0"}},
          {"line with fractions and signs", [](TJGdata& g) { g.S_Line(-2.5, 10, 7.25, -3); }, {"-2.5 10 7.25 -3"}},
          {"zero-length line dropped", [](TJGdata& g) { g.S_Line(10.5, -2, 10.5, -2); }, {}},
          {"end points 2e-10 apart are kept", [](TJGdata& g) { g.S_Line(0, 5, 2e-10, 5); }, {"0 5 2E-10 5"}},
          {"below the tolerance in both axes dropped", [](TJGdata& g) { g.S_Line(1, 1, 1 + 5e-11, 1 - 5e-11); }, {}},
          {"one axis enough", [](TJGdata& g) { g.S_Line(1, 1, 1, 1), g.S_Line(1, 1, 1, 2); }, {"1 1 1 2"}},
          {"fifteen significant digits", [](TJGdata& g) { g.S_Line(1.0 / 3, 0, 1e15, 0.00001); },
           {"0.333333333333333 0 1E15 1E-5"}},
          {"point", [](TJGdata& g) { g.S_Ten(5, 7.25); }, {"pt 5 7.25"}},
          {"point at the origin", [](TJGdata& g) { g.S_Ten(0, 0); }, {"pt 0 0"}},
          {"mark: zero factor and bad code", [](TJGdata& g) { g.S_Mark(5, 7, 0, 45, 20); }, {"pt 5 7 1 45 -3"}},
          {"mark codes at the limits",
           [](TJGdata& g) { g.S_Mark(0, 0, 2, 0, -7), g.S_Mark(0, 0, 2, 0, 11), g.S_Mark(0, 0, 2, 0, -8),
                            g.S_Mark(0, 0, 2, 0, 12); },
           {"pt 0 0 2 0 -7", "pt 0 0 2 0 11", "pt 0 0 2 0 -3", "pt 0 0 2 0 -3"}},
          {"negative factor kept, tiny one replaced",
           [](TJGdata& g) { g.S_Mark(1, 2, -0.5, 90, 3), g.S_Mark(1, 2, -1e-10, 90, 3); },
           {"pt 1 2 -0.5 90 3", "pt 1 2 1 90 3"}},
          {"polyline brackets", [](TJGdata& g) { g.S_PLineStart(), g.S_Line(0, 0, 1, 0), g.S_PLineEnd(); },
           {"pl", "0 0 1 0", "#"}},
      },
      Fresh);
}

// S_PLineSet only collects; S_PLine writes. The brackets depend on how many segments were
// collected, not on how many were written: a real segment plus the zero one at 3,3 gives pl, one
// line and #, while a single collected segment gives a bare line. Writing does not empty the
// collection, so a new polyline needs S_PLineReset first or the old segments are written again.
TEST(WriterGeometry, CollectedPolyline) {
  RunCases(
      {
          {"two segments",
           [](TJGdata& g) {
             // The comma operator runs its operands from left to right, so the reset comes before
             // both sets and the write comes last.
             g.S_PLineReset(), g.S_PLineSet(0, 0, 10, 0), g.S_PLineSet(10, 0, 10, 5), g.S_PLine();
           },
           {"pl", "0 0 10 0", "10 0 10 5", "#"}},
          {"one segment has no brackets", [](TJGdata& g) { g.S_PLineReset(), g.S_PLineSet(0, 0, 10, 0), g.S_PLine(); },
           {"0 0 10 0"}},
          {"empty collection", [](TJGdata& g) { g.S_PLineReset(), g.S_PLine(); }, {}},
          {"a zero segment is skipped, brackets stay",
           [](TJGdata& g) { g.S_PLineSet(0, 0, 10, 0), g.S_PLineSet(3, 3, 3, 3), g.S_PLine(); },
           {"pl", "0 0 10 0", "#"}},
          {"writing leaves the collection: twice",
           [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0), g.S_PLineSet(1, 0, 1, 1), g.S_PLine(), g.S_PLine(); },
           {"pl", "0 0 1 0", "1 0 1 1", "#", "pl", "0 0 1 0", "1 0 1 1", "#"}},
          {"set after writing adds to the old segments",
           [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0), g.S_PLine(), g.S_PLineSet(1, 0, 1, 1), g.S_PLine(); },
           {"0 0 1 0", "pl", "0 0 1 0", "1 0 1 1", "#"}},
          {"reset forgets", [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0), g.S_PLineReset(), g.S_PLineSet(2, 2, 3, 3),
                                             g.S_PLine(); },
           {"2 2 3 3"}},
      },
      Fresh);
}

// The count and the array length must agree after each stage, three and then zero, so the array
// carries no spare elements beyond the collected segments.
TEST(WriterGeometry, PolylineCollectionHoldsExactlyItsSegments) {
  TJGdata g;
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(1, 0, 1, 1);
  g.S_PLineSet(1, 1, 0, 1);
  EXPECT_EQ(g.t_PLineN, 3);
  EXPECT_EQ(g.t_PLine.Length(), 3);
  // Indexes start at 0, so element 2 is the third segment, from 1,1 to 0,1; its x1 and y2 are both
  // 1.
  EXPECT_EQ(g.t_PLine[2].x1, 1);
  EXPECT_EQ(g.t_PLine[2].y2, 1);
  // Reset has to bring down the count and the length together, or one of them would still describe
  // the old segments.
  g.S_PLineReset();
  EXPECT_EQ(g.t_PLineN, 0);
  EXPECT_EQ(g.t_PLine.Length(), 0);
}

// A radius must be greater than 1e-10: exactly 1e-10 is dropped and 2e-10 is written, while a
// negative radius is dropped outright. Flatness is judged by its absolute value, so -0.5 is kept
// and -1e-10 is not. Angles pass through as given, so 270 to 45 is not normalised and 45 to 45 is
// still written.
TEST(WriterGeometry, CirclesAndArcs) {
  RunCases(
      {
          {"circle", [](TJGdata& g) { g.S_Circle(50, 50, 25); }, {"ci 50 50 25"}},
          {"zero and negative radius dropped", [](TJGdata& g) { g.S_Circle(0, 0, 0), g.S_Circle(0, 0, -5); }, {}},
          {"radius at the tolerance", [](TJGdata& g) { g.S_Circle(0, 0, 1e-10), g.S_Circle(0, 0, 2e-10); },
           {"ci 0 0 2E-10"}},
          {"arc", [](TJGdata& g) { g.S_Arc(0, 0, 10, 0, 90, 1, 0); }, {"ci 0 0 10 0 90 1 0"}},
          {"arc angles unnormalised, negative flatness",
           [](TJGdata& g) { g.S_Arc(1.5, 2, 10, 270, 45, -0.5, 30); }, {"ci 1.5 2 10 270 45 -0.5 30"}},
          {"flat arc dropped", [](TJGdata& g) { g.S_Arc(0, 0, 10, 0, 90, 0, 0); }, {}},
          {"flatness at the tolerance",
           [](TJGdata& g) { g.S_Arc(0, 0, 10, 0, 90, 1e-10, 0), g.S_Arc(0, 0, 10, 0, 90, -1e-10, 0); }, {}},
          {"arc radius at the tolerance",
           [](TJGdata& g) { g.S_Arc(0, 0, 1e-10, 0, 90, 1, 0), g.S_Arc(0, 0, 2e-10, 0, 90, 1, 0); },
           {"ci 0 0 2E-10 0 90 1 0"}},
          {"equal angles written", [](TJGdata& g) { g.S_Arc(0, 0, 3, 45, 45, 1, 0); }, {"ci 0 0 3 45 45 1 0"}},
      },
      Fresh);
}

// Drawing commands leave the attribute state alone.
TEST(WriterGeometry, DoNotTouchAttributeState) {
  TJGdata g;
  g.S_Init();
  // This first call writes lc3 and sets the colour that the drawing commands below must leave
  // alone.
  g.S_Col(3, 0);
  g.S_Line(0, 0, 1, 1);
  g.S_Circle(0, 0, 1);
  g.S_Mark(0, 0, 1, 0, 1);
  // Asking for the same colour again writes nothing as long as the object still remembers it. Had
  // a drawing command changed that state, a second lc3 would end the list.
  g.S_Col(3, 0);
  EXPECT_EQ(FileLines(g), (Lines{"lc3", "0 0 1 1", "ci 0 0 1", "pt 0 0 1 0 1"}));
}

}  // namespace
