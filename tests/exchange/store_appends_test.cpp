// The entity appends: what each refuses, how it normalises, what it stores.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"

namespace {

using jw::TJGdata;

// One append and what the store should hold afterwards. kind 0 = refused.
struct AppendCase {
  // Printed after each failed expectation, as it is what tells one table row from another.
  const char* name;
  // Makes a single append on a store that RunCases has just created, so the expected index and
  // counts are the same for each row.
  std::function<void(TJGdata&)> call;
  // When not 0, the kind code that the first entry of the order list must carry. A solid that is
  // reduced on the way in names the kind it ends up as, not the one asked for.
  int32_t kind;
  // Optional look at the stored values. RunCases tests it for null and does not reach it for a
  // refused row, so a check given with kind 0 would not run.
  std::function<void(const TJGdata&)> check = nullptr;
};

// Maps a kind code to the public count of its array. Blocks have no case here and fall to the
// default, which is why AllCounts leaves them out.
int32_t KindCount(const TJGdata& g, int32_t kind) {
  switch (kind) {
    case jw::kEntLine: return g.EntLineN;
    case jw::kEntCirc: return g.EntCircN;
    case jw::kEntArc: return g.EntArcN;
    case jw::kEntText: return g.EntTextN;
    case jw::kEntPnt: return g.EntPntN;
    case jw::kEntMark: return g.EntMarkN;
    case jw::kEntDim: return g.EntDimN;
    case jw::kEntSld2: return g.EntSld2N;
    case jw::kEntSld3: return g.EntSld3N;
    case jw::kEntSld4: return g.EntSld4N;
    case jw::kEntSldC: return g.EntSldCN;
    case jw::kEntSldE: return g.EntSldEN;
    case jw::kEntSldO: return g.EntSldON;
    case jw::kEntSldG: return g.EntSldGN;
    // Returning -1 instead of 0 makes a forgotten kind visible: it can't equal the 1 that RunCases
    // expects, and it pulls the sum in AllCounts below the true total.
    default: return -1;
  }
}

// Sums the kind counts so that RunCases can tell whether an append also touched an array other
// than the expected one.
int32_t AllCounts(const TJGdata& g) {
  int32_t n = 0;
  // The upper bound is a literal, so a kind with a code above 15 is not counted until this loop
  // and KindCount are both extended.
  for (int32_t k = 1; k <= 15; ++k)
    if (k != jw::kEntBlk) n += KindCount(g, k);
  return n;
}

// Each row gets a fresh store. The checks can therefore read index 0 and compare with absolute
// counts, and no row depends on the rows before it.
void RunCases(const std::vector<AppendCase>& cases) {
  for (const auto& c : cases) {
    TJGdata g;
    c.call(g);
    // A refusal must leave both the order list and the kind arrays uncounted. Testing just one of
    // them would miss a record that was stored but not listed, or listed but not stored.
    if (c.kind == 0) {
      EXPECT_EQ(g.EntN, 0) << c.name;
      EXPECT_EQ(AllCounts(g), 0) << c.name;
      continue;
    }
    // An assertion, because the lines below read the first order entry. When it fails it leaves
    // RunCases, so the remaining rows of that table are not run.
    ASSERT_EQ(g.EntN, 1) << c.name;
    EXPECT_EQ(g.EntNo[0].yn, c.kind) << c.name;
    EXPECT_EQ(g.EntNo[0].no, 0) << c.name;
    EXPECT_EQ(KindCount(g, c.kind), 1) << c.name;
    // Together with the line above, this proves that nothing else was counted: a four-point solid
    // stored as a triangle must give one triangle and no four-point solid.
    EXPECT_EQ(AllCounts(g), 1) << c.name;
    if (c.check) c.check(g);
  }
}

// The rows sit on both sides of the 1e-10 tolerance, and the limit itself is not treated alike: a
// line exactly 1e-10 long is stored, while a circle of radius 1e-10 is refused and a mark factor
// of -1e-10 counts as zero. Mark codes -7 and 11 are kept, but their outer neighbours -8 and 12
// become -3.
TEST(StoreAppends, LinesPointsMarksCirclesArcs) {
  RunCases({
      {"line of no length", [](TJGdata& g) { g.A_Line(0, 0, 0, 0); }, 0},
      {"line shorter than the tolerance both ways", [](TJGdata& g) { g.A_Line(1, 1, 1 + 5e-11, 1 - 5e-11); }, 0},
      {"line exactly one tolerance long", [](TJGdata& g) { g.A_Line(0, 0, 1e-10, 0); }, jw::kEntLine},
      {"short line", [](TJGdata& g) { g.A_Line(0, 0, 0, 0.001); }, jw::kEntLine,
       [](const TJGdata& g) {
         // Curve number 0 means that the line belongs to no curve. The polyline pass of S_EntAllp
         // gathers lines with a positive number.
         EXPECT_EQ(g.EntLine[0].CrvNo, 0);
         EXPECT_EQ(g.EntLine[0].y2, 0.001);
       }},
      {"point at the origin", [](TJGdata& g) { g.A_Ten(0, 0); }, jw::kEntPnt},
      {"mark code 12", [](TJGdata& g) { g.A_Mark(1, 2, 1, 0, 12); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].cod, -3); }},
      {"mark code -8", [](TJGdata& g) { g.A_Mark(1, 2, 1, 0, -8); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].cod, -3); }},
      {"mark code -7 kept", [](TJGdata& g) { g.A_Mark(1, 2, 1, 0, -7); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].cod, -7); }},
      {"mark code 11 kept", [](TJGdata& g) { g.A_Mark(1, 2, 1, 0, 11); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].cod, 11); }},
      {"mark factor 0", [](TJGdata& g) { g.A_Mark(1, 2, 0, 45, 3); }, jw::kEntMark,
       [](const TJGdata& g) {
         // A zero factor is replaced by 1 and does not refuse the mark. The angle 45 and code 3
         // show that the other arguments pass through unchanged.
         const auto& m = g.EntMark[0];
         EXPECT_EQ(m.bai, 1.0);
         EXPECT_EQ(m.ang, 45);
         EXPECT_EQ(m.cod, 3);
       }},
      {"mark factor within tolerance", [](TJGdata& g) { g.A_Mark(1, 2, -1e-10, 0, 0); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].bai, 1.0); }},
      {"mark factor -2 kept", [](TJGdata& g) { g.A_Mark(1, 2, -2, 0, 0); }, jw::kEntMark,
       [](const TJGdata& g) { EXPECT_EQ(g.EntMark[0].bai, -2); }},
      {"circle radius 0", [](TJGdata& g) { g.A_Circle(0, 0, 0); }, 0},
      {"circle radius -5", [](TJGdata& g) { g.A_Circle(0, 0, -5); }, 0},
      {"circle radius at the tolerance", [](TJGdata& g) { g.A_Circle(0, 0, 1e-10); }, 0},
      {"circle radius 0.001", [](TJGdata& g) { g.A_Circle(3, 4, 0.001); }, jw::kEntCirc,
       [](const TJGdata& g) { EXPECT_EQ(g.EntCirc[0].cr, 0.001); }},
      {"arc radius 0", [](TJGdata& g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }, 0},
      {"arc flatness 0 becomes 1", [](TJGdata& g) { g.A_Arc(1, 2, 3, 10, 20, 0, 30); }, jw::kEntArc,
       [](const TJGdata& g) {
         // The arguments 10, 20 and 30 all differ, so a mix-up of the angles would show. Flatness
         // 0 is replaced by 1, whereas the round solids below are refused for it.
         const auto& a = g.EntArc[0];
         EXPECT_EQ(a.he, 1.0);
         EXPECT_EQ(a.sa, 10);
         EXPECT_EQ(a.ea, 20);
         EXPECT_EQ(a.ka, 30);
       }},
      {"arc negative flatness kept", [](TJGdata& g) { g.A_Arc(1, 2, 3, 0, 90, -0.5, 0); }, jw::kEntArc,
       [](const TJGdata& g) { EXPECT_EQ(g.EntArc[0].he, -0.5); }},
  });
}

// A text kind outside 0 to 9 becomes 0 and the text is still stored; a blank string or a zero
// direction refuses it. A blank dimension text is instead replaced by the measured length: (0,0)
// to (3,4) gives 5, without decimals. Lengths are rounded to ten places, so 2.00000000006 becomes
// 2.0000000001.
TEST(StoreAppends, TextsAndDimensions) {
  RunCases({
      {"text kind 10 becomes 0", [](TJGdata& g) { g.A_Text(10, 0, 0, 1, 0, u"a"); }, jw::kEntText,
       [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].no, 0); }},
      {"text kind -1 becomes 0", [](TJGdata& g) { g.A_Text(-1, 0, 0, 1, 0, u"a"); }, jw::kEntText,
       [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].no, 0); }},
      {"text kind 9 kept", [](TJGdata& g) { g.A_Text(9, 0, 0, 1, 0, u"a"); }, jw::kEntText,
       [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].no, 9); }},
      {"text of half- and full-width blanks", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u" \u3000 "); }, 0},
      {"empty text", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u""); }, 0},
      {"one letter between blanks keeps them", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u" x "); }, jw::kEntText,
       [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].st, u" x "); }},
      {"text direction zero", [](TJGdata& g) { g.A_Text(0, 5, 5, 0, 0, u"a"); }, 0},
      {"text direction within tolerance", [](TJGdata& g) { g.A_Text(0, 5, 5, 1e-10, -1e-10, u"a"); }, 0},
      {"text direction straight up", [](TJGdata& g) { g.A_Text(0, 5, 6, 0, 1, u"a"); }, jw::kEntText,
       [](const TJGdata& g) {
         // The second pair is a direction and not an end point: a text at (5,6) pointing straight
         // up stores (0,1), not (5,7).
         const auto& t = g.EntText[0];
         EXPECT_EQ(t.x1, 5);
         EXPECT_EQ(t.y1, 6);
         EXPECT_EQ(t.x2, 0);
         EXPECT_EQ(t.y2, 1);
       }},
      {"dimension text measured when empty", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u""); }, jw::kEntDim,
       [](const TJGdata& g) { EXPECT_EQ(g.EntDim[0].txt.st, u"5"); }},
      {"dimension text measured when blank", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"  "); },
       jw::kEntDim, [](const TJGdata& g) { EXPECT_EQ(g.EntDim[0].txt.st, u"5"); }},
      {"dimension length rounded to ten places", [](TJGdata& g) { g.A_Dim(0, 0, 1.0 / 3, 0, 1, 1, 1, 0, u""); },
       jw::kEntDim, [](const TJGdata& g) { EXPECT_EQ(g.EntDim[0].txt.st, u"0.3333333333"); }},
      {"dimension length rounded half up", [](TJGdata& g) { g.A_Dim(0, 0, 2.00000000006, 0, 1, 1, 1, 0, u""); },
       jw::kEntDim, [](const TJGdata& g) { EXPECT_EQ(g.EntDim[0].txt.st, u"2.0000000001"); }},
      {"dimension text given", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" 5m "); }, jw::kEntDim,
       [](const TJGdata& g) {
         // A given text wins over the measured 5, and its outer blanks stay. The one record holds
         // both parts: the line to (3,4), and the text at (1,1) with direction (1,0).
         const auto& d = g.EntDim[0];
         EXPECT_EQ(d.txt.st, u" 5m ");
         EXPECT_EQ(d.txt.no, 2);
         EXPECT_EQ(d.lin.CrvNo, 0);
         EXPECT_EQ(d.lin.x2, 3);
         EXPECT_EQ(d.lin.y2, 4);
         EXPECT_EQ(d.txt.x1, 1);
         EXPECT_EQ(d.txt.x2, 1);
       }},
      {"dimension line of no length", [](TJGdata& g) { g.A_Dim(2, 2, 2, 2, 1, 1, 1, 0, u"x"); }, 0},
      {"dimension text direction zero", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 1, 0, 0, u"x"); }, 0},
  });
}

// A plain aggregate, so that the rows can write points in place, as in {1, 0}.
struct P {
  double x, y;
};

// Two equal neighbours, P4 and P1 included, reduce a four-point solid to a triangle of the
// remaining points in their order. Equal opposite corners, P1 = P3 or P2 = P4, store nothing. With
// P1 = P2 and P3 = P4 the reduction gives a, c, c, which the three-point append refuses in turn.
TEST(StoreAppends, PointSolids) {
  // The corners of a square in drawing order, which makes a and c, and likewise b and d, opposite
  // corners.
  const P a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
  // Builds the check for a reduced solid. It compares the points in order, so the right triangle
  // starting at another corner would fail.
  auto sld3 = [](P p1, P p2, P p3) {
    // Captures by copy, since the returned function runs later inside RunCases, when the
    // parameters of the outer one are gone.
    return [=](const TJGdata& g) {
      const auto& s = g.EntSld3[0];
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}),
                (std::vector<double>{p1.x, p1.y, p2.x, p2.y, p3.x, p3.y}));
    };
  };
  // Builds the append for a row from four points. It copies them for the same reason as the helper
  // above.
  auto solid4 = [](P p1, P p2, P p3, P p4) {
    return [=](TJGdata& g) { g.A_Solid4(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y); };
  };
  RunCases({
      {"two-point solid", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); }, jw::kEntSld2},
      {"two-point solid of one point", [](TJGdata& g) { g.A_Solid2(1, 1, 1, 1 + 9e-11); }, 0},
      {"three-point solid", [](TJGdata& g) { g.A_Solid3(0, 0, 10, 0, 5, 8); }, jw::kEntSld3},
      {"three-point solid P1 = P2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 5, 8); }, 0},
      {"three-point solid P2 = P3", [](TJGdata& g) { g.A_Solid3(0, 0, 5, 8, 5, 8); }, 0},
      {"three-point solid P3 = P1", [](TJGdata& g) { g.A_Solid3(0, 0, 10, 0, 0, 0); }, 0},
      {"four distinct points", solid4(a, b, c, d), jw::kEntSld4,
       [](const TJGdata& g) {
         const auto& s = g.EntSld4[0];
         EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}),
                   (std::vector<double>{0, 0, 10, 0, 10, 10, 0, 10}));
       }},
      {"four collinear points stay four", solid4({0, 0}, {1, 0}, {2, 0}, {3, 0}), jw::kEntSld4},
      {"P1 = P2: P1 P3 P4", solid4(a, a, c, d), jw::kEntSld3, sld3(a, c, d)},
      {"P1 = P3: nothing", solid4(a, b, a, d), 0},
      {"P1 = P4: P1 P2 P3", solid4(a, b, c, a), jw::kEntSld3, sld3(a, b, c)},
      {"P2 = P3: P1 P2 P4", solid4(a, b, b, d), jw::kEntSld3, sld3(a, b, d)},
      {"P2 = P4: nothing", solid4(a, b, c, b), 0},
      {"P3 = P4: P1 P2 P3", solid4(a, b, c, c), jw::kEntSld3, sld3(a, b, c)},
      {"P1 = P2 = P3: the delegated triangle refuses", solid4(a, a, a, d), 0},
      {"P1 = P2 and P3 = P4: the delegated triangle refuses", solid4(a, a, c, c), 0},
  });
}

// The two circular solids accept different codes: 5 and -1 are stored by A_SolidC but refused by
// A_SolidD, and both take 100. A ring needs an inner radius above zero and below the outer one, so
// for outer radius 2 the value 2 - 1e-9 passes and 2 does not. Outer -2 with inner -3 is refused
// although -3 is the smaller number.
TEST(StoreAppends, RoundSolids) {
  RunCases({
      {"circular solid code 0", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 0); }, jw::kEntSldC},
      {"circular solid code 5", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 5); }, jw::kEntSldC},
      {"circular solid code 100", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 100); }, jw::kEntSldC},
      {"circular solid code -1", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, -1); }, jw::kEntSldC,
       [](const TJGdata& g) {
         const auto& s = g.EntSldC[0];
         EXPECT_EQ((std::vector<double>{s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da}),
                   (std::vector<double>{5, 5, 2, 1, 0, 0, 360}));
         // The code is stored as passed, with its sign.
         EXPECT_EQ(s.fl, -1);
       }},
      {"circular solid code 3", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 3); }, 0},
      {"circular solid radius 0", [](TJGdata& g) { g.A_SolidC(5, 5, 0, 1, 0, 0, 360, 0); }, 0},
      {"circular solid flatness 0", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1e-11, 0, 0, 360, 0); }, 0},
      {"second circular solid code 100", [](TJGdata& g) { g.A_SolidD(5, 5, 2, -1, 0, 0, 360, 100); },
       jw::kEntSldE, [](const TJGdata& g) { EXPECT_EQ(g.EntSldE[0].he, -1); }},
      {"second circular solid code 5", [](TJGdata& g) { g.A_SolidD(5, 5, 2, 1, 0, 0, 360, 5); }, 0},
      {"second circular solid code -1", [](TJGdata& g) { g.A_SolidD(5, 5, 2, 1, 0, 0, 360, -1); }, 0},
      {"ring", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); }, jw::kEntSldO,
       [](const TJGdata& g) { EXPECT_EQ(g.EntSldO[0].ri, 1.5); }},
      {"ring inner radius equal", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 2); }, 0},
      {"ring inner radius larger", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 3); }, 0},
      {"ring inner radius just below", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 2 - 1e-9); },
       jw::kEntSldO},
      {"ring inner radius 0", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 0); }, 0},
      {"ring flatness 0", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 0, 0, 0, 360, 1); }, 0},
      {"second ring", [](TJGdata& g) { g.A_SolidG(5, 5, 2, 1, 0, 0, 360, 1.5); }, jw::kEntSldG},
      {"second ring inner radius equal", [](TJGdata& g) { g.A_SolidG(5, 5, 2, 1, 0, 0, 360, 2); }, 0},
      {"second ring negative outer radius", [](TJGdata& g) { g.A_SolidG(5, 5, -2, 1, 0, 0, 360, -3); }, 0},
  });
}

// The setters change a working state that each append copies into its entity. The values from 2 to
// 7 are nearly all different, so that an attribute landing in the wrong field is noticed.
TEST(StoreAppends, WorkingAttributesAreCopied) {
  TJGdata g;
  g.A_LGrp(2);
  g.A_Lay(3);
  g.A_Col(4, 0);
  g.A_Ltp(5, 0);
  g.A_Wid(6);
  g.A_Attr(3);
  g.A_PCol(7, 0);
  g.A_SCol(255);
  g.A_Line(0, 0, 1, 0);
  g.A_Ten(1, 1);
  g.A_Mark(1, 1, 1, 0, 1);
  g.A_Solid2(0, 0, 1, 1);
  g.A_Circle(0, 0, 1);
  const jw::TJwwEntAttr line = g.EntLine[0].att;
  // The leading 0 is the one value here that no setter call above has supplied.
  EXPECT_EQ((std::vector<int32_t>{line.IPNo, line.LGrp, line.Lay, line.Col, line.Ltp, line.Wid, line.Attr}),
            (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 3}));
  // Points and marks take the point colour instead of the line colour.
  EXPECT_EQ(g.EntPnt[0].att.Col, 7);
  EXPECT_EQ(g.EntMark[0].att.Col, 7);
  EXPECT_EQ(g.EntPnt[0].att.Attr, 3);
  // Solids keep both the code and the RGB colour.
  EXPECT_EQ(g.EntSld2[0].att.Col, 4);
  EXPECT_EQ(g.EntSld2[0].Color, 255);
  // The marks stay for every later entity.
  EXPECT_EQ(g.EntCirc[0].att.Attr, 3);
  // The circle comes after the point and the mark, so colour 4 also shows that their point colour
  // did not replace the working line colour.
  EXPECT_EQ(g.EntCirc[0].att.Col, 4);
  // Appends only read the working state.
  EXPECT_EQ(g.WorkState().Attr, 3);
  // Nothing is waiting to be sent: the A_ calls fill the store, and output begins with the S_
  // calls.
  EXPECT_EQ(g.t_MemN, 0);
}

// Style 3 takes its sizes and colour from the Mojisyu table, and style 0 takes them from the A_Mjs
// call itself. The working colour 9 differs from both style colours, 7 and 6, so the source of
// each colour can be told.
TEST(StoreAppends, TextTakesItsStyle) {
  TJGdata g;
  g.Mojisyu[3] = {4.0, 5.0, 0.5, 7};
  g.A_Col(9, 0);
  g.A_Mbs(2);
  g.A_Font(u"Gothic");
  // The sizes and colour passed here differ from table entry 3 on purpose: the text must show 4,
  // 5, 0.5 and colour 7, not these.
  g.A_Mjs(3, 1, 1, 0, 1, 0);
  g.A_Text(1, 0, 0, 1, 0, u"numbered");
  g.A_Mjs(0, 2.5, 3, 0.25, 6, 0);
  g.A_Text(1, 0, 0, 1, 0, u"free");
  g.A_Dim(0, 0, 10, 0, 5, 1, 1, 0, u"");

  // Read after the style has changed to 0, so this also proves that the text keeps its own copy of
  // the style it was stored with.
  const auto& numbered = g.EntText[0];
  EXPECT_EQ(numbered.cn, 3);
  EXPECT_EQ(numbered.cc, 2);
  EXPECT_EQ((std::vector<double>{numbered.mw, numbered.mh, numbered.md}), (std::vector<double>{4, 5, 0.5}));
  EXPECT_EQ(numbered.att.Col, 7) << "a text's colour is its style's colour";
  EXPECT_EQ(numbered.fo, u"Gothic");
  EXPECT_EQ(numbered.st, u"numbered");

  const auto& free = g.EntText[1];
  EXPECT_EQ(free.cn, 0);
  EXPECT_EQ((std::vector<double>{free.mw, free.mh, free.md}), (std::vector<double>{2.5, 3, 0.25}));
  EXPECT_EQ(free.att.Col, 6);

  // A dimension: its own and its line's attributes are the working ones, its
  // text's colour is the style's.
  const auto& dim = g.EntDim[0];
  EXPECT_EQ(dim.att.Col, 9);
  EXPECT_EQ(dim.lin.att.Col, 9);
  EXPECT_EQ(dim.txt.att.Col, 6);
  EXPECT_EQ(dim.txt.cn, 0);
  EXPECT_EQ(dim.txt.cc, 2);
  EXPECT_EQ(dim.txt.mw, 2.5);
  EXPECT_EQ(dim.txt.fo, u"Gothic");
  // Measured from (0,0) to (10,0). Leaving out empty decimals must not take the zero of the whole
  // number with it.
  EXPECT_EQ(dim.txt.st, u"10");
}

// Arrays grow in blocks of 1000, and the order list fills sooner than the array of one kind
// because it counts the circle too: after 1 circle and 1000 lines it needs 1001 entries, while the
// line array is exactly full.
TEST(StoreAppends, OrderListAndGrowth) {
  TJGdata g;
  g.A_Circle(0, 0, 1);
  // Uses i + 1 because a line to x = 0 would have no length and be refused, which would leave the
  // array one short of full.
  for (int i = 0; i < 1000; ++i) g.A_Line(0, 0, i + 1, 0);
  EXPECT_EQ(g.EntLine.Length(), 1000);
  EXPECT_EQ(g.EntNo.Length(), 2000) << "the 1001st entity of all kinds grows the order list";
  // This line is the one that grows the line array. Its end at -1 matches none of the earlier
  // lines, so reading it back at index 1000 proves it landed in the new block.
  g.A_Line(0, 0, -1, 0);
  EXPECT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine.Length(), 2000);
  EXPECT_EQ(g.EntLine[1000].x2, -1);
  g.A_Circle(1, 1, 1);
  // 1 circle, 1000 lines, 1 line and 1 circle. The reads below rely on this count, hence the
  // assertion.
  ASSERT_EQ(g.EntN, 1003);
  EXPECT_EQ(g.EntNo[0].yn, jw::kEntCirc);
  EXPECT_EQ(g.EntNo[0].no, 0);
  EXPECT_EQ(g.EntNo[1001].yn, jw::kEntLine);
  // The two indexes differ by one: the first circle takes place 0 of the order list but no place
  // among the lines.
  EXPECT_EQ(g.EntNo[1001].no, 1000);
  EXPECT_EQ(g.EntNo[1002].yn, jw::kEntCirc);
  // The second circle is third from last in nothing but its own array: it is entry 1002 overall
  // and index 1 among the circles.
  EXPECT_EQ(g.EntNo[1002].no, 1);
  // A refusal in the middle leaves no gap.
  g.A_Line(5, 5, 5, 5);
  g.A_Ten(2, 2);
  EXPECT_EQ(g.EntN, 1004);
  // The point takes place 1003, directly after the second circle, since the refused line used up
  // no entry.
  EXPECT_EQ(g.EntNo[1003].yn, jw::kEntPnt);
}

}  // namespace
