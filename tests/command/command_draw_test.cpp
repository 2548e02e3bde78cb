// Drawing through a pen: each call says whether it drew, by the rules the
// drawing commands apply, and writes exactly what the same TJGdata calls
// write; with an entity's attributes, exactly what re-emitting that entity
// from the store writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_support.h"
#include "jw/Command.h"
#include "jw/JwwGaibu.h"
#include "support/TestSupport.h"

namespace {

using jw::TJGdata;

// An entity's attributes: layer group 7, layer 9, colour 4, line type 3,
// width 5, z-marks 2 and 8.
constexpr jw::TJwwEntAttr kAtt{0, 7, 9, 4, 3, 5, 2 | 8};
// Written in decimal in the answer: 0x102030 is 1056816.
constexpr int32_t kRgb = 0x102030;

// One drawing in up to three forms, so that the bytes written by the pen can be compared with
// those of the other ways to the same result.
struct Case {
  const char* name;
  // The value the pen call has to return. It also decides whether one entity or none is expected
  // in the answer.
  bool draws;
  std::function<bool(jw::Pen)> draw;
  // The same drawing as a TJGdata command, and as a stored entity (null
  // where re-emission sends a text style the pen leaves to its caller).
  std::function<void(TJGdata&)> command;
  // Also null for each case that draws nothing, so a case with a store always has draws set.
  std::function<void(TJGdata&)> store;
  // Marks the cases that are compared a second time with colour 10 when re-emitted.
  bool solid = false;
};

// Built once, on the first call, and shared by the tests. Many cases sit on both sides of a limit:
// a line of 2e-10 draws and one of 5e-11 along each axis does not; a radius of exactly 1e-10 is
// already too small. Solid code 5 is valid for sc but not for se. A four-point solid may lose one
// corner to its neighbour and remain a triangle, but not have opposite corners in one place.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"line", true, [](jw::Pen p) { return p.Line(0, 0, 10, 5); }, [](TJGdata& g) { g.S_Line(0, 0, 10, 5); },
       [](TJGdata& g) { g.A_Line(0, 0, 10, 5); }},
      {"line of 2e-10", true, [](jw::Pen p) { return p.Line(1, 1, 1 + 2e-10, 1); },
       [](TJGdata& g) { g.S_Line(1, 1, 1 + 2e-10, 1); }, [](TJGdata& g) { g.A_Line(1, 1, 1 + 2e-10, 1); }},
      {"line within the tolerance", false, [](jw::Pen p) { return p.Line(1, 1, 1 + 5e-11, 1 - 5e-11); },
       [](TJGdata& g) { g.S_Line(1, 1, 1 + 5e-11, 1 - 5e-11); }, nullptr},
      {"point", true, [](jw::Pen p) { return p.Point(5, 7.25); }, [](TJGdata& g) { g.S_Ten(5, 7.25); },
       [](TJGdata& g) { g.A_Ten(5, 7.25); }},
      {"mark, its code out of range", true, [](jw::Pen p) { return p.Mark(5, 7, 0, 45, 20); },
       [](TJGdata& g) { g.S_Mark(5, 7, 0, 45, 20); }, [](TJGdata& g) { g.A_Mark(5, 7, 0, 45, 20); }},
      {"circle", true, [](jw::Pen p) { return p.Circle(50, 50, 25); }, [](TJGdata& g) { g.S_Circle(50, 50, 25); },
       [](TJGdata& g) { g.A_Circle(50, 50, 25); }},
      {"circle of radius 1e-10", false, [](jw::Pen p) { return p.Circle(0, 0, 1e-10); },
       [](TJGdata& g) { g.S_Circle(0, 0, 1e-10); }, nullptr},
      {"circle of negative radius", false, [](jw::Pen p) { return p.Circle(0, 0, -5); },
       [](TJGdata& g) { g.S_Circle(0, 0, -5); }, nullptr},
      {"arc", true, [](jw::Pen p) { return p.Arc(1.5, 2, 10, 270, 45, -0.5, 30); },
       [](TJGdata& g) { g.S_Arc(1.5, 2, 10, 270, 45, -0.5, 30); },
       [](TJGdata& g) { g.A_Arc(1.5, 2, 10, 270, 45, -0.5, 30); }},
      {"arc of no flatness", false, [](jw::Pen p) { return p.Arc(0, 0, 10, 0, 90, 1e-10, 0); },
       [](TJGdata& g) { g.S_Arc(0, 0, 10, 0, 90, 1e-10, 0); }, nullptr},
      {"text", true, [](jw::Pen p) { return p.Text(1, 10, 20, 0, 1, u"\u5BF8\u6CD5 x"); },
       [](TJGdata& g) { g.S_Text(1, 10, 20, 0, 1, u"\u5BF8\u6CD5 x"); }, nullptr},
      {"blank text", false, [](jw::Pen p) { return p.Text(0, 10, 20, 1, 0, u" \u3000\t"); },
       [](TJGdata& g) { g.S_Text(0, 10, 20, 1, 0, u" \u3000\t"); }, nullptr},
      {"text without a direction", false, [](jw::Pen p) { return p.Text(0, 10, 20, 1e-10, -1e-10, u"abc"); },
       [](TJGdata& g) { g.S_Text(0, 10, 20, 1e-10, -1e-10, u"abc"); }, nullptr},
      {"dimension", true, [](jw::Pen p) { return p.Dimension(0, 0, 30, 40, 10, 5, 1, 0, u""); },
       [](TJGdata& g) { g.S_Dim(0, 0, 30, 40, 10, 5, 1, 0, u""); }, nullptr},
      {"dimension of no length", false, [](jw::Pen p) { return p.Dimension(3, 3, 3, 3, 10, 5, 1, 0, u"x"); },
       [](TJGdata& g) { g.S_Dim(3, 3, 3, 3, 10, 5, 1, 0, u"x"); }, nullptr},
      {"two-point solid", true, [](jw::Pen p) { return p.Solid2(0, 0, 10, 0); },
       [](TJGdata& g) { g.S_Solid2(0, 0, 10, 0); }, [](TJGdata& g) { g.A_Solid2(0, 0, 10, 0); }, true},
      {"three-point solid with two corners in one place", false,
       [](jw::Pen p) { return p.Solid3(0, 0, 10, 0, 0, 0); }, [](TJGdata& g) { g.S_Solid3(0, 0, 10, 0, 0, 0); },
       nullptr},
      {"four-point solid", true, [](jw::Pen p) { return p.Solid4(0, 0, 10, 0, 10, 10, 0, 10); },
       [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10); },
       [](TJGdata& g) { g.A_Solid4(0, 0, 10, 0, 10, 10, 0, 10); }, true},
      {"four-point solid left a triangle", true, [](jw::Pen p) { return p.Solid4(0, 0, 0, 0, 10, 10, 0, 10); },
       [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 10, 10, 0, 10); },
       [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 10, 10, 0, 10); }, true},
      {"four-point solid with opposite corners in one place", false,
       [](jw::Pen p) { return p.Solid4(0, 0, 10, 0, 0, 0, 0, 10); },
       [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 0, 0, 0, 10); }, nullptr},
      {"sc solid, code 5", true, [](jw::Pen p) { return p.SolidC(5, 5, 2, 1, 0, 0, 360, 5); },
       [](TJGdata& g) { g.S_SolidC(5, 5, 2, 1, 0, 0, 360, 5); },
       [](TJGdata& g) { g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 5); }, true},
      {"sc solid, code 3", false, [](jw::Pen p) { return p.SolidC(5, 5, 2, 1, 0, 0, 360, 3); },
       [](TJGdata& g) { g.S_SolidC(5, 5, 2, 1, 0, 0, 360, 3); }, nullptr},
      {"se solid, code 100", true, [](jw::Pen p) { return p.SolidD(5, 5, 2, 1, 0, 0, 360, 100); },
       [](TJGdata& g) { g.S_SolidD(5, 5, 2, 1, 0, 0, 360, 100); },
       [](TJGdata& g) { g.A_SolidD(5, 5, 2, 1, 0, 0, 360, 100); }, true},
      {"se solid, code 5", false, [](jw::Pen p) { return p.SolidD(5, 5, 2, 1, 0, 0, 360, 5); },
       [](TJGdata& g) { g.S_SolidD(5, 5, 2, 1, 0, 0, 360, 5); }, nullptr},
      {"so ring", true, [](jw::Pen p) { return p.SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); },
       [](TJGdata& g) { g.S_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); },
       [](TJGdata& g) { g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5); }, true},
      {"sg ring as wide as it is", false, [](jw::Pen p) { return p.SolidG(5, 5, 2, 1, 0, 0, 360, 2); },
       [](TJGdata& g) { g.S_SolidG(5, 5, 2, 1, 0, 0, 360, 2); }, nullptr},
      {"sg ring", true, [](jw::Pen p) { return p.SolidG(5, 5, 2, -1, 0, 0, 360, 1); },
       [](TJGdata& g) { g.S_SolidG(5, 5, 2, -1, 0, 0, 360, 1); },
       [](TJGdata& g) { g.A_SolidG(5, 5, 2, -1, 0, 0, 360, 1); }, true},
  };
  return cases;
}

// The host's file had a width record, so widths are sent where they belong.
void Prepare(TJGdata& g) { g.WidF = true; }

// Each case gets a new command and a new reference, so attributes or counts left by one case
// cannot hide a difference in the next.
TEST(CommandDraw, APenWithoutAttributesWritesWhatTheCommandWrites) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    jw::Command cmd("probe");
    TJGdata reference;
    // Both sides need the same width setting, or their answers could differ for that reason alone.
    Prepare(cmd.Data()), Prepare(reference);
    EXPECT_EQ(c.draw(cmd.Draw()), c.draws);
    // The counter must agree with the return value: a refused call is not counted.
    EXPECT_EQ(cmd.Drawn(), c.draws ? 1 : 0);
    c.command(reference);
    EXPECT_EQ(cmd.Data().AnswerBytes(), reference.AnswerBytes());
    // What draws nothing leaves the answer as it was; what draws, the host
    // reads as one entity.
    EXPECT_EQ(cmd.Data().t_MemN > 0, c.draws);
    // Equal bytes would also result if both ways were wrong alike, so the answer is read back as
    // well and must give no findings.
    const command_test::ReadBack back(cmd.Data());
    EXPECT_TRUE(back.report.Clean()) << back.findings;
    EXPECT_EQ(back.entities, c.draws ? 1 : 0);
  }
}

TEST(CommandDraw, APenWithAttributesWritesWhatReemittingTheEntityWrites) {
  // Colour 10 is re-emitted with its RGB value for solids only (see below).
  for (const int32_t colour : {kAtt.Col, 10}) {
    for (const Case& c : Cases()) {
      // Colour 4 runs through all cases that have a stored form, colour 10 through the solids
      // among them.
      if (!c.store || (colour == 10 && !c.solid)) continue;
      SCOPED_TRACE(std::string(c.name) + ", colour " + std::to_string(colour));
      jw::TJwwEntAttr att = kAtt;
      att.Col = colour;
      jw::Command cmd("probe");
      Prepare(cmd.Data());
      // True is expected without looking at draws, since the cases without a stored form have been
      // skipped.
      EXPECT_TRUE(c.draw(cmd.With(att, kRgb)));
      cmd.UseCurrentLayer();  // as the bulk send ends

      TJGdata store;
      Prepare(store);
      // The attributes are set before the entity is added, so that it is stored with them. Line
      // colour and point colour are separate settings; both get the same value, because points use
      // the second one.
      store.A_LGrp(att.LGrp), store.A_Lay(att.Lay), store.A_Col(att.Col, 0), store.A_PCol(att.Col, 0);
      store.A_Ltp(att.Ltp, 0), store.A_Wid(att.Wid), store.A_SCol(kRgb), store.A_Attr(att.Attr);
      c.store(store);
      // If the entity had not been stored, the comparison below would test an empty send.
      ASSERT_EQ(store.EntN, 1);
      store.S_Init();
      // Sends the stored entity again with its attributes; its answer is the reference for the
      // pen's.
      store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
      EXPECT_EQ(cmd.Data().AnswerBytes(), store.AnswerBytes());
      const command_test::ReadBack back(cmd.Data());
      EXPECT_TRUE(back.report.Clean()) << back.findings;
      EXPECT_EQ(back.entities, 1);
    }
  }
}

TEST(CommandDraw, ColourTenGoesWithItsRgbValue) {
  // "lc10" alone is no colour the host takes; the pen's RGB value makes it one.
  jw::TJwwEntAttr att = kAtt;
  att.Col = 10;
  for (const Case& c : Cases()) {
    // The names are C strings, so one side is turned into a std::string; otherwise == would
    // compare addresses.
    if (!c.draws || c.name == std::string("point") || c.name == std::string("mark, its code out of range") ||
        c.name == std::string("text")) {
      continue;  // points take a point colour, texts their style's
    }
    SCOPED_TRACE(c.name);
    jw::Command cmd("probe");
    // The width setting is left off here, unlike in the other tests; the colour line does not
    // depend on it.
    EXPECT_TRUE(c.draw(cmd.With(att, kRgb)));
    const std::vector<std::string> lines = jwtest::CrLfLines(cmd.Data().AnswerBytes());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "lc10 " + std::to_string(kRgb));
    const command_test::ReadBack back(cmd.Data());
    EXPECT_TRUE(back.report.Clean()) << back.findings;
  }
}

// The pen has to decide whether the shape draws before it sends any attribute. Sent first, lg7,
// ly9 and the rest would stay in the answer although nothing followed them.
TEST(CommandDraw, APenWithAttributesSendsNothingForWhatDoesNotDraw) {
  for (const Case& c : Cases()) {
    if (c.draws) continue;
    SCOPED_TRACE(c.name);
    jw::Command cmd("probe");
    Prepare(cmd.Data());
    EXPECT_FALSE(c.draw(cmd.With(kAtt, kRgb)));
    // Above all no z-marks, which would land on the next entity drawn.
    EXPECT_TRUE(cmd.Draw().Line(0, 0, 1, 0));
    EXPECT_EQ(jwtest::CrLfLines(cmd.Data().AnswerBytes()), std::vector<std::string>{"0 0 1 0"});
  }
}

// Neither call sets a text style; what the pen adds by itself is visible in the expected lines. An
// attribute value of 2 | 8 has its second and fourth bits set and is sent as z2 and z4.
TEST(CommandDraw, TextsAndDimensionsTakeTheirStyleFromTheCaller) {
  jw::Command cmd("probe");
  Prepare(cmd.Data());
  EXPECT_TRUE(cmd.With(kAtt).Text(0, 1, 2, 1, 0, u"a"));
  EXPECT_TRUE(cmd.With(kAtt).Dimension(0, 0, 30, 40, 10, 5, 1, 0, u""));
  EXPECT_EQ(cmd.Drawn(), 2);
  // The text: layer and marks (its colour is its style's); the dimension:
  // its line's pen; the attribute commands only where the value changed.
  EXPECT_EQ(jwtest::CrLfLines(cmd.Data().AnswerBytes()),
            (std::vector<std::string>{"lg7", "ly9", "z2", "z4", "ch 1 2 1 0 \"a", "lc4", "lt3", "lw5", "z2", "z4",
                                      "msg", "0 0 30 40", "cs 10 5 1 0 \"50"}));
}

// The segments stand between pl and #, and the attributes are sent once, ahead of pl, not for each
// segment.
TEST(CommandDraw, APolylineIsOneForTheHost) {
  struct PolyCase {
    const char* name;
    std::vector<jw::Point> points;
    // An answer with nothing drawn consists of the single line hq, without attributes and without
    // an empty pl and # pair.
    std::vector<std::string> lines;
  } cases[] = {
      {"two segments",
       {{0, 0}, {10, 0}, {10, 5}},
       {"lg7", "ly9", "lc4", "lt3", "lw5", "z2", "z4", "pl", "0 0 10 0", "10 0 10 5", "#"}},
      {"a segment of no length left out",
       {{0, 0}, {0, 0}, {10, 0}},
       {"lg7", "ly9", "lc4", "lt3", "lw5", "z2", "z4", "pl", "0 0 10 0", "#"}},
      // What draws nothing sends nothing: the answer stays empty.
      {"no segment of any length", {{1, 1}, {1, 1}, {1, 1 + 5e-11}}, {"hq"}},
      {"one point", {{1, 1}}, {"hq"}},
      {"no points", {}, {"hq"}},
  };
  for (const PolyCase& c : cases) {
    SCOPED_TRACE(c.name);
    jw::Command cmd("probe");
    Prepare(cmd.Data());
    // More than one expected line means that something was drawn, so the return value needs no
    // member of its own. A run of points within the tolerance of each other returns false, just
    // like one point or none.
    EXPECT_EQ(cmd.With(kAtt).Polyline(c.points), c.lines.size() > 1);
    EXPECT_EQ(jwtest::CrLfLines(cmd.Data().AnswerBytes()), c.lines);
  }
}

TEST(CommandDraw, AttributesAreSentOnlyWhenTheyChange) {
  jw::Command cmd("probe");
  Prepare(cmd.Data());
  // A copy without z-marks, so that the third call differs from the first two in its marks alone.
  jw::TJwwEntAttr plain = kAtt;
  plain.Attr = 0;
  EXPECT_TRUE(cmd.With(plain).Line(0, 0, 1, 0));
  // Same attributes as the line before, so only the circle itself is added.
  EXPECT_TRUE(cmd.With(plain).Circle(0, 0, 1));
  EXPECT_TRUE(cmd.With(kAtt).Line(0, 0, 2, 0));
  // Only the layer differs from what was sent last, so ly1 is the one attribute line. The marks of
  // the third call need no command to end them, since they belong to that one entity.
  plain.Lay = 1;
  EXPECT_TRUE(cmd.With(plain).Line(0, 0, 3, 0));
  EXPECT_EQ(jwtest::CrLfLines(cmd.Data().AnswerBytes()),
            (std::vector<std::string>{"lg7", "ly9", "lc4", "lt3", "lw5", "0 0 1 0", "ci 0 0 1", "z2", "z4", "0 0 2 0",
                                      "ly1", "0 0 3 0"}));
  // Each successful call counts once, whether or not it had to send attributes.
  EXPECT_EQ(cmd.Drawn(), 4);
}

}  // namespace
