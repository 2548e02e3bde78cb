// Each entity kind sent back on its own, with and without overrides: a
// one-entity store through S_EntAll, right after S_Init.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "exchange/JwwReemitAccess.h"
#include "store_support.h"

namespace {

using jw::TJGdata;
using jw::TJwwOverrides;
using Lines = std::vector<std::string>;

// The brace lists in the cases use this same order of overrides. For example {-1, -1, 9, 2, 1, 3,
// 4, 0} keeps group and layer and sets colour 9, line type 2, width 1, text colour 3 and mbs 4.
// The answer is read from the same g that holds the entities.
std::vector<std::string> SendAll(TJGdata& g, const TJwwOverrides& o) {
  g.S_EntAll(o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs, o.scol);
  return store_test::Take(g);
}

// The stored attributes every case starts from.
void Attrs(TJGdata& g) {
  g.A_LGrp(2);
  g.A_Lay(3);
  g.A_Col(4, 0);
  g.A_Ltp(5, 0);
  g.A_Wid(6);
  // The marks are bits: 1 is written as z1, and the dimension case that combines 2 and 4 gets z2
  // and z3.
  g.A_Attr(1);
}

struct EmitCase {
  const char* name;
  // Runs after Attrs, so it may replace single attributes before it appends. It must add exactly
  // one entity, or RunCases stops.
  std::function<void(TJGdata&)> build;
  TJwwOverrides o;
  // The whole answer, in order, with the closing return to layer group 0 and layer 0, because the
  // two vectors are compared as a whole.
  Lines expected;
};

void RunCases(const std::vector<EmitCase>& cases) {
  for (const auto& c : cases) {
    TJGdata g;
    // These sizes differ from the 1, 1, 0 that the text case hands to A_Mjs, so an expected "cn0 4
    // 5 0.5 3" shows that the sizes came from this table.
    g.Mojisyu[5] = {4.0, 5.0, 0.5, 6};
    Attrs(g);
    c.build(g);
    // A fatal check returns from RunCases, so one bad build also ends the cases after it. It keeps
    // an append that stored nothing apart from an emitter that wrote the wrong lines.
    ASSERT_EQ(g.EntN, 1) << c.name;
    // The lw lines in the expected answers need WidF set; the test on announced widths shows that
    // S_Init alone leaves it false.
    store_test::ReadyToWrite(g);
    EXPECT_EQ(SendAll(g, c.o), c.expected) << c.name;
  }
}

const TJwwOverrides kNone{};

TEST(StoreEmitters, LinesCirclesArcs) {
  auto line = [](TJGdata& g) { g.A_Line(0, 0, 10, 0); };
  // The layer is written as one hex digit, so override 15 gives lyF. The closing reset writes only
  // what differs from 0: with group override 0 the answer ends in ly0 alone, otherwise in lg0 and
  // ly0. Group 16 is out of range and leaves lg2, while width 30001 is not kept out but turned
  // into lw0.
  RunCases({
      {"line as stored", line, kNone, {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"line with every override", line, {7, 8, 9, 2, 1, -1, -1, 0},
       {"lg7", "ly8", "lc9", "lt2", "lw1", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"layer overrides outside 0..15 keep the stored ones", line, {16, -1, -1, -1, -1, -1, -1, 0},
       {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"layer group 0 overrides", line, {0, 15, -1, -1, -1, -1, -1, 0},
       {"lg0", "lyF", "lc4", "lt5", "lw6", "z1", "0 0 10 0", "ly0"}},
      {"colour -2 is no keep", line, {-1, -1, -2, -1, -1, -1, -1, 0},
       {"lg2", "ly3", "lc-2", "lt5", "lw6", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"width override goes through the width rule", line, {-1, -1, -1, -1, 30001, -1, -1, 0},
       {"lg2", "ly3", "lc4", "lt5", "lw0", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"text overrides leave lines alone", line, {-1, -1, -1, -1, -1, 3, 4, 77},
       {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "0 0 10 0", "lg0", "ly0"}},
      {"circle", [](TJGdata& g) { g.A_Circle(1, 2, 3); }, kNone,
       {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "ci 1 2 3", "lg0", "ly0"}},
      {"circle with overrides", [](TJGdata& g) { g.A_Circle(1, 2, 3); }, {1, 1, 1, 1, 1, -1, -1, 0},
       {"lg1", "ly1", "lc1", "lt1", "lw1", "z1", "ci 1 2 3", "lg0", "ly0"}},
      {"arc", [](TJGdata& g) { g.A_Arc(1, 2, 3, 10, 20, 0.5, 30); }, kNone,
       {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "ci 1 2 3 10 20 0.5 30", "lg0", "ly0"}},
      {"arc with overrides", [](TJGdata& g) { g.A_Arc(1, 2, 3, 10, 20, 0.5, 30); }, {-1, -1, 8, 9, 7, -1, -1, 0},
       {"lg2", "ly3", "lc8", "lt9", "lw7", "z1", "ci 1 2 3 10 20 0.5 30", "lg0", "ly0"}},
  });
}

TEST(StoreEmitters, PointsAndMarks) {
  auto point = [](TJGdata& g) {
    // The point colour is set apart from the colour 4 of Attrs, so pn7 in the answer proves which
    // of the two the emitter reads.
    g.A_PCol(7, 0);
    g.A_Ten(1, 2);
  };
  auto mark = [](TJGdata& g) {
    g.A_PCol(7, 0);
    g.A_Mark(1, 2, 1, 45, 3);
  };
  // Points and marks write pn in place of lc and have no lt line, even with line type override 9.
  // Colour 10 has no RGB meaning here: the mark with colour 10 and solid colour 255 gives a plain
  // pn10, where a solid would give lc10 255.
  RunCases({
      {"point in its point colour", point, kNone, {"lg2", "ly3", "pn7", "lw6", "z1", "pt 1 2", "lg0", "ly0"}},
      {"point: colour override is the point colour; no line type", point, {-1, -1, 3, 9, 2, -1, -1, 0},
       {"lg2", "ly3", "pn3", "lw2", "z1", "pt 1 2", "lg0", "ly0"}},
      {"mark", mark, kNone, {"lg2", "ly3", "pn7", "lw6", "z1", "pt 1 2 1 45 3", "lg0", "ly0"}},
      {"mark with overrides", mark, {4, 5, 10, -1, 0, -1, -1, 255},
       {"lg4", "ly5", "pn10", "lw0", "z1", "pt 1 2 1 45 3", "lg0", "ly0"}},
  });
}

TEST(StoreEmitters, TextsAndDimensions) {
  auto text = [](TJGdata& g) {
    // Style 5 is a numbered one, so only cn5 is written and the sizes given here do not show in
    // the answer.
    g.A_Mjs(5, 1, 1, 0, 1, 0);
    g.A_Mbs(3);
    g.A_Font(u"F");
    g.A_Text(1, 10, 20, 1, 0, u"abc");
  };
  auto dim = [](TJGdata& g) {
    // Style 0 is the free one, so its sizes and colour are written out in full as cn0 2 2.5 0 8.
    g.A_Mjs(0, 2, 2.5, 0, 8, 0);
    g.A_Font(u"F");
    // The "50" expected after the cs line is the length of the line from 0 0 to 30 40, since 30 *
    // 30 + 40 * 40 = 50 * 50.
    g.A_Dim(0, 0, 30, 40, 10, 5, 1, 0, u"");
  };
  // Layer from the dimension's own attributes, the pen from its line's, the
  // lettering from its text's; the marks of both its own and its line's.
  auto dimThreeSources = [dim](TJGdata& g) {
    // The dimension must be appended first, because the reference below points into the store.
    dim(g);
    jw::TJwwEntDim& d = g.EntDim[0];
    // Only group 6, layer 7 and mark 2 of this set reach the answer. Colour 11, line type 12 and
    // width 13 are decoys that must not appear.
    d.att.LGrp = 6, d.att.Lay = 7, d.att.Col = 11, d.att.Ltp = 12, d.att.Wid = 13, d.att.Attr = 2;
    // Here it is the other way round: colour 3, line type 4 and width 5 are sent, and group 14 and
    // layer 14 are the decoys.
    d.lin.att.LGrp = 14, d.lin.att.Lay = 14, d.lin.att.Col = 3, d.lin.att.Ltp = 4, d.lin.att.Wid = 5;
    d.lin.att.Attr = 4;
    // Replaces the 8 from A_Mjs, so the lettering line ends in 9: cn0 2 2.5 0 9.
    d.txt.att.Col = 9;
  };
  // A text colour override cannot be sent with a numbered style, so cn5 becomes cn0 with the sizes
  // of style 5 and colour 3 instead of the stored 6. Overrides for lines and for texts are
  // independent, and a dimension takes both: colour 9 goes to lc, text colour 3 to cn0.
  RunCases({
      {"text in a numbered style", text, kNone,
       {"lg2", "ly3", "cn5", "cc3", "cn\"$F", "z1", "cv 10 20 1 0 \"", "abc", "lg0", "ly0"}},
      {"text with a colour: the free style with the stored sizes", text, {-1, -1, -1, -1, -1, 3, 4, 0},
       {"lg2", "ly3", "cn0 4 5 0.5 3", "cc4", "cn\"$F", "z1", "cv 10 20 1 0 \"", "abc", "lg0", "ly0"}},
      {"line overrides leave texts alone", text, {1, 1, 9, 9, 9, -1, -1, 0},
       {"lg1", "ly1", "cn5", "cc3", "cn\"$F", "z1", "cv 10 20 1 0 \"", "abc", "lg0", "ly0"}},
      {"dimension", dim, kNone,
       {"lg2", "ly3", "lc4", "lt5", "lw6", "cn0 2 2.5 0 8", "cc0", "cn\"$F", "z1", "msg", "0 0 30 40",
        "cs 10 5 1 0 \"", "50", "lg0", "ly0"}},
      {"dimension from three attribute sets", dimThreeSources, kNone,
       {"lg6", "ly7", "lc3", "lt4", "lw5", "cn0 2 2.5 0 9", "cc0", "cn\"$F", "z2", "z3", "msg", "0 0 30 40",
        "cs 10 5 1 0 \"", "50", "lg0", "ly0"}},
      {"dimension with overrides", dim, {-1, -1, 9, 2, 1, 3, 4, 0},
       {"lg2", "ly3", "lc9", "lt2", "lw1", "cn0 2 2.5 0 3", "cc4", "cn\"$F", "z1", "msg", "0 0 30 40",
        "cs 10 5 1 0 \"", "50", "lg0", "ly0"}},
  });
}

TEST(StoreEmitters, Solids) {
  auto rgb = [](TJGdata& g) {
    // Runs after Attrs and replaces its colour 4. Code 10 is what makes the RGB value part of the
    // lc line.
    g.A_Col(10, 0);
    g.A_SCol(255);
  };
  auto sld2 = [rgb](TJGdata& g) {
    rgb(g);
    g.A_Solid2(0, 0, 1, 1);
  };
  auto sld2Coded = [](TJGdata& g) {
    // The colour code stays 4 from Attrs, so the RGB value is stored but must not be sent.
    g.A_SCol(255);
    g.A_Solid2(0, 0, 1, 1);
  };
  // Set for every shape below, so a missing lw line means that the kind leaves the width out, not
  // that no width was given.
  const TJwwOverrides wid5{-1, -1, -1, -1, 5, -1, -1, 0};
  // Of the solids only sl with two points and se carry a width, and none carries a line type. A
  // colour override decides by its own code: 10 takes the RGB value of the override, 4 drops RGB
  // altogether even though the stored code is 10.
  RunCases({
      {"code 10 sends the stored RGB colour", sld2, kNone,
       {"lg2", "ly3", "lc10 255", "lw6", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"override 10 sends the override RGB colour", sld2, {-1, -1, 10, -1, -1, -1, -1, 65280},
       {"lg2", "ly3", "lc10 65280", "lw6", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"another override sends the code and ignores the RGB colour", sld2, {-1, -1, 4, -1, -1, -1, -1, 65280},
       {"lg2", "ly3", "lc4", "lw6", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"another stored code sends the code", sld2Coded, kNone,
       {"lg2", "ly3", "lc4", "lw6", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"two-point solid sends a width", sld2Coded, wid5,
       {"lg2", "ly3", "lc4", "lw5", "z1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"three-point solid sends none", [](TJGdata& g) { g.A_Solid3(0, 0, 10, 0, 5, 8); }, wid5,
       {"lg2", "ly3", "lc4", "z1", "sl 0 0 10 0 5 8", "lg0", "ly0"}},
      {"four-point solid sends none", [](TJGdata& g) { g.A_Solid4(0, 0, 10, 0, 10, 10, 0, 10); }, wid5,
       {"lg2", "ly3", "lc4", "z1", "sl 0 0 10 0 10 10 0 10", "lg0", "ly0"}},
      {"circular solid sends none", [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 0); }, wid5,
       {"lg2", "ly3", "lc4", "z1", "sc 5 5 2 1 0 0 360 0", "lg0", "ly0"}},
      {"second circular solid sends a width", [](TJGdata& g) { g.A_SolidD(5, 5, 2, 1, 0, 0, 360, 100); }, wid5,
       {"lg2", "ly3", "lc4", "lw5", "z1", "se 5 5 2 1 0 0 360 100", "lg0", "ly0"}},
      {"ring sends none", [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); }, wid5,
       {"lg2", "ly3", "lc4", "z1", "so 5 5 2 1 0 0 360 1.5", "lg0", "ly0"}},
      {"second ring in RGB", [rgb](TJGdata& g) { rgb(g), g.A_SolidG(5, 5, 2, 1, 0, 0, 360, 1.5); }, wid5,
       {"lg2", "ly3", "lc10 255", "z1", "sg 5 5 2 1 0 0 360 1.5", "lg0", "ly0"}},
  });
}

TEST(StoreEmitters, WidthsOnlyOnceTheHostAnnouncedThem) {
  TJGdata g;
  Attrs(g);
  g.A_Line(0, 0, 10, 0);
  g.A_Solid2(0, 0, 1, 1);
  g.S_Init();  // WidF stays false
  // Neither entity gets an lw line. The solid shares group, layer and colour with the line, so
  // those are not written again, but z1 is, since a mark counts for one entity only.
  EXPECT_EQ(SendAll(g, kNone), (Lines{"lg2", "ly3", "lc4", "lt5", "z1", "0 0 10 0", "z1", "sl 0 0 1 1", "lg0",
                                      "ly0"}));
}

// An entity whose drawing command writes nothing sends nothing at all: no
// attribute lines and, above all, no z marks, which the host would give to
// the next entity. The stores hold such entities when the host's file has
// them; here a valid append is broken afterwards.
TEST(StoreEmitters, EntitiesThatDrawNothingSendNothing) {
  struct Broken {
    const char* name;
    // Appends a valid entity, then spoils it in the store. A circle has index 1 there because the
    // loop has already added one.
    std::function<void(TJGdata&)> build;
  };
  // The tiny values 5e-11 and -1e-10 must count as nothing just like an exact 0. In the flat
  // triangle case the corners become 0 0, 0 0, 1 1 and 1 1, so only two different points are left.
  const std::vector<Broken> cases = {
      {"line of zero length", [](TJGdata& g) { g.A_Line(0, 0, 1, 0), g.EntLine[0].x2 = 5e-11; }},
      {"circle of radius 0", [](TJGdata& g) { g.A_Circle(0, 0, 1), g.EntCirc[1].cr = 0; }},
      {"arc of flatness 0", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 1, 0), g.EntArc[0].he = -1e-10; }},
      {"arc of negative radius", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 1, 0), g.EntArc[0].cr = -1; }},
      {"blank text", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u"t"), g.EntText[0].st = u" 　\t"; }},
      {"text without direction", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u"t"), g.EntText[0].x2 = 0; }},
      {"dimension without length", [](TJGdata& g) { g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u""), g.EntDim[0].lin.x2 = 0; }},
      {"dimension text without direction",
       [](TJGdata& g) { g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"5"), g.EntDim[0].txt.x2 = 0; }},
      {"two-point solid", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1), g.EntSld2[0].x2 = g.EntSld2[0].y2 = 0; }},
      {"three-point solid", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 1, 1), g.EntSld3[0].y3 = 0; }},
      {"four-point solid with opposite corners together",
       [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1), g.EntSld4[0].x3 = g.EntSld4[0].y3 = 0; }},
      {"four-point solid reducing to a flat triangle",
       [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1), g.EntSld4[0].x2 = 0, g.EntSld4[0].x4 = 1; }},
      {"circular solid with a code not accepted",
       [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 0), g.EntSldC[0].fl = 3; }},
      {"second circular solid with code 5",
       [](TJGdata& g) { g.A_SolidD(5, 5, 2, 1, 0, 0, 360, 0), g.EntSldE[0].fl = 5; }},
      {"ring with the inner radius too large",
       [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 1), g.EntSldO[0].ri = 2; }},
      {"second ring of flatness 0", [](TJGdata& g) { g.A_SolidG(5, 5, 2, 1, 0, 0, 360, 1), g.EntSldG[0].he = 0; }},
  };
  for (const Broken& c : cases) {
    TJGdata g;
    // Added before Attrs, so it carries the attributes of a fresh store, which the answer shows as
    // lg0, ly0, lc1, lt1 and lw0.
    g.A_Circle(0, 0, 1);
    Attrs(g);
    g.A_Mjs(0, 3, 3, 0, 7, 0);
    g.A_Font(u"F");
    // Attributes, lettering and marks of the broken entity all differ from its neighbours', so
    // anything it leaks shows up in the answer.
    g.A_Attr(31);
    c.build(g);
    // Back to the values of the first circle. The second one then needs no attribute lines, and
    // "ci 0 0 2" must follow "ci 0 0 1" directly.
    g.A_LGrp(0), g.A_Lay(0), g.A_Col(1, 0), g.A_Ltp(1, 0), g.A_Wid(0), g.A_Attr(0);
    g.A_Circle(0, 0, 2);
    // Three entities prove that the broken one is in the store and is skipped on sending, not
    // refused on appending.
    ASSERT_EQ(g.EntN, 3) << c.name;
    store_test::ReadyToWrite(g);
    EXPECT_EQ(SendAll(g, kNone), (Lines{"lg0", "ly0", "lc1", "lt1", "lw0", "ci 0 0 1", "ci 0 0 2"})) << c.name;
  }
}

// With every override -1, of the attribute commands only those whose value
// changed since the last line write again.
TEST(StoreEmitters, RepeatedAttributesAreWrittenOnce) {
  TJGdata g;
  Attrs(g);
  // Marks are repeated for each entity, so they are switched off to leave only the lines under
  // test.
  g.A_Attr(0);
  g.A_Line(0, 0, 1, 0);
  g.A_Line(0, 0, 2, 0);
  g.A_Col(7, 0);
  g.A_Line(0, 0, 3, 0);
  g.A_Lay(9);
  g.A_Circle(0, 0, 1);
  // The layer stays 9, yet ly9 is expected again after lg1: a change of group makes the layer be
  // written anew.
  g.A_LGrp(1);
  g.A_Circle(0, 0, 2);
  store_test::ReadyToWrite(g);
  EXPECT_EQ(SendAll(g, kNone), (Lines{"lg2", "ly3", "lc4", "lt5", "lw6", "0 0 1 0", "0 0 2 0", "lc7", "0 0 3 0",
                                      "ly9", "ci 0 0 1", "lg1", "ly9", "ci 0 0 2", "lg0", "ly0"}));
}

}  // namespace
