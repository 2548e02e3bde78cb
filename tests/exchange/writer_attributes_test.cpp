// Attribute commands: lines, normalisation, change suppression, cross effects, code mappings.
#include <gtest/gtest.h>

#include "jw/JwwGaibu.h"
#include "writer_support.h"

using jw::TJGdata;
using writer_test::Case;
using writer_test::FileLines;
using writer_test::Lines;
using writer_test::RunCases;

namespace {

// The host state of the worked examples: widths announced, current colour 5, width 3.
void Host(TJGdata& g) {
  // S_Wid writes nothing while WidF is false, so without this the width rows would leave no lines.
  g.WidF = true;
  // Program colour 0 stands for this value, which is why S_Col(0, 1) gives lc5.
  g.CurCol = 5;
  // S_Wid(-1) asks for this width and gives lw3; other widths outside 0 to 30000 become 0.
  g.CurWid = 3;
  // Arms the force-write flags, so the first command of each kind is written even when it equals
  // the working value. The host values set above survive the call.
  g.S_Init();
}

TEST(WriterAttributes, WorkedExamples) {
  // Mapped colours from 10 up gain 91, so 12 becomes 103 and the following S_Col(103, 0) is
  // dropped as a repeat. Mapped line types 10 to 18 gain 1 and those from 19 gain 12: 12 gives 13,
  // 20 gives 32. Channels pack with the first one lowest: 255 + 128 * 256 = 33023. S_Attr(31) sets
  // five bits, yet 8 and 16 together give only z5.
  RunCases(
      {
          {"layer group and layer in hex", [](TJGdata& g) { g.S_LGrp(10), g.S_Lay(15); }, {"lgA", "lyF"}},
          {"hex is unsigned 32-bit", [](TJGdata& g) { g.S_LGrp(16), g.S_LGrp(-1); }, {"lg10", "lgFFFFFFFF"}},
          {"mapped colour equals host code", [](TJGdata& g) { g.S_Col(12, 1), g.S_Col(103, 0); }, {"lc103"}},
          {"program colour 0 is the current one", [](TJGdata& g) { g.S_Col(0, 1); }, {"lc5"}},
          {"line types mapped", [](TJGdata& g) { g.S_Ltp(12, 1), g.S_Ltp(20, 1); }, {"lt13", "lt32"}},
          {"width -1 and out of range", [](TJGdata& g) { g.S_Wid(-1), g.S_Wid(30001); }, {"lw3", "lw0"}},
          {"style other than 0 ignores sizes",
           [](TJGdata& g) { g.S_Mjs(3, 0, 0, 0, 0, 0), g.S_Mjs(3, 1, 1, 1, 1, 0); },
           {"cn3"}},
          {"free style", [](TJGdata& g) { g.S_Mjs(0, 2.5, 3, 0.5, 2, 0); }, {"cn0 2.5 3 0.5 2"}},
          {"base code out of range", [](TJGdata& g) { g.S_Mbs(9); }, {"cc0"}},
          {"solid colour from channels", [](TJGdata& g) { g.S_SColRGB(255, 128, 0); }, {"lc10 33023"}},
          {"all marks, z5 wins over z4", [](TJGdata& g) { g.S_Attr(31); }, {"z1", "z2", "z3", "z5"}},
          {"area",
           [](TJGdata& g) {
             // Only one corner is set; the two leading zeros of the hn line come from the corner
             // this row leaves alone.
             g.AreaX2 = 420, g.AreaY2 = 297;
             g.S_Area();
           },
           {"hn 0 0 420 297"}},
      },
      Host);
}

TEST(WriterAttributes, Suppression) {
  // A command is dropped when its normalised value equals the working one and its flag is not
  // armed. Width 40000 first becomes 0 and so repeats the 0 before it. A new layer group arms the
  // layer, so ly2 goes out again after lg4. For a free style, a change in the third or fourth
  // value alone is enough to write the whole line again, and a cn5 in between lets the same cn0
  // line through once more.
  RunCases(
      {
          {"first write after S_Init even at the working value", [](TJGdata& g) { g.S_LGrp(0), g.S_LGrp(0); },
           {"lg0"}},
          {"unchanged group and layer", [](TJGdata& g) { g.S_LGrp(3), g.S_Lay(2), g.S_LGrp(3), g.S_Lay(2); },
           {"lg3", "ly2"}},
          {"changed group re-arms the layer", [](TJGdata& g) { g.S_LGrp(3), g.S_Lay(2), g.S_LGrp(4), g.S_Lay(2); },
           {"lg3", "ly2", "lg4", "ly2"}},
          {"colour, line type, width, base code, point colour repeat",
           [](TJGdata& g) {
             // Each setter gets the same value twice, so these ten calls leave five lines.
             g.S_Col(2, 0), g.S_Col(2, 0), g.S_Ltp(3, 0), g.S_Ltp(3, 0), g.S_Wid(4), g.S_Wid(4);
             g.S_Mbs(5), g.S_Mbs(5), g.S_PCol(6, 0), g.S_PCol(6, 0);
           },
           {"lc2", "lt3", "lw4", "cc5", "pn6"}},
          {"normalised values compare: width 40000 after 0", [](TJGdata& g) { g.S_Wid(0), g.S_Wid(40000); },
           {"lw0"}},
          {"identical free styles", [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 4, 0), g.S_Mjs(0, 1, 2, 3, 4, 0); },
           {"cn0 1 2 3 4"}},
          {"only md changes", [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 4, 0), g.S_Mjs(0, 1, 2, 3.5, 4, 0); },
           {"cn0 1 2 3 4", "cn0 1 2 3.5 4"}},
          {"only the colour changes", [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 4, 0), g.S_Mjs(0, 1, 2, 3, 7, 0); },
           {"cn0 1 2 3 4", "cn0 1 2 3 7"}},
          {"another style between identical free styles",
           [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 4, 0), g.S_Mjs(5, 0, 0, 0, 0, 0), g.S_Mjs(0, 1, 2, 3, 4, 0); },
           {"cn0 1 2 3 4", "cn5", "cn0 1 2 3 4"}},
          {"a numbered style keeps the free-style values",
           [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 4, 0), g.S_Mjs(5, 9, 9, 9, 9, 0), g.S_Mjs(0, 1, 2, 3, 4, 0); },
           {"cn0 1 2 3 4", "cn5", "cn0 1 2 3 4"}},
          {"style colour mapped with mode 1", [](TJGdata& g) { g.S_Mjs(0, 1, 1, 0, 12, 1); }, {"cn0 1 1 0 103"}},
          {"font repeats compare exactly", [](TJGdata& g) { g.S_Font(u"Arial"), g.S_Font(u"Arial"), g.S_Font(u"arial"); },
           {"cn\"$Arial", "cn\"$arial"}},
          {"marks are never suppressed", [](TJGdata& g) { g.S_Attr(8), g.S_Attr(8); }, {"z4", "z4"}},
          {"S_Init re-arms every kind",
           [](TJGdata& g) {
             // S_Init arms the flags and also puts the working group back to 0 and the colour to
             // 1, so the same two values are no longer repeats.
             g.S_LGrp(1), g.S_Col(2, 0), g.S_Init();
             g.S_LGrp(1), g.S_Col(2, 0);
           },
           {"lg1", "lc2", "lg1", "lc2"}},
      },
      Host);
}

TEST(WriterAttributes, SolidColourCrossEffects) {
  // A plain colour and a solid colour replace each other, so writing one makes the other due again
  // even with an unchanged value. S_SCol and S_SColRGB share one working value: (255, 0, 0) packs
  // to 255 and is dropped after S_SCol(255). Colour code 10 is the exception: it does not arm the
  // solid colour, so S_SCol(0) after it matches the starting value 0 and writes nothing. Bad
  // channels become 0 one by one, so (256, -1, 1) gives 1 * 65536.
  RunCases(
      {
          {"colour around a solid colour", [](TJGdata& g) { g.S_Col(5, 0), g.S_SCol(255), g.S_Col(5, 0); },
           {"lc5", "lc10 255", "lc5"}},
          {"solid colour around a colour", [](TJGdata& g) { g.S_SCol(255), g.S_Col(5, 0), g.S_SCol(255); },
           {"lc10 255", "lc5", "lc10 255"}},
          {"channels around a colour", [](TJGdata& g) { g.S_Col(5, 0), g.S_SColRGB(255, 0, 0), g.S_Col(5, 0); },
           {"lc5", "lc10 255", "lc5"}},
          {"colour around channels",
           [](TJGdata& g) { g.S_SColRGB(255, 0, 0), g.S_Col(5, 0), g.S_SColRGB(255, 0, 0); },
           {"lc10 255", "lc5", "lc10 255"}},
          {"repeated solid colour", [](TJGdata& g) { g.S_SCol(255), g.S_SCol(255), g.S_SColRGB(255, 0, 0); },
           {"lc10 255"}},
          {"S_Col(10) after a solid colour asks for what is set",
           [](TJGdata& g) { g.S_SCol(255), g.S_Col(10, 0); }, {"lc10 255"}},
          {"S_Col(10) disarms the solid flag but keeps its value",
           [](TJGdata& g) { g.S_Col(10, 0), g.S_SCol(0); }, {"lc10"}},
          {"out-of-range values", [](TJGdata& g) { g.S_SCol(-1), g.S_Col(1, 0), g.S_SCol(16777216); },
           {"lc10 0", "lc1", "lc10 0"}},
          {"channels out of range", [](TJGdata& g) { g.S_SColRGB(256, -1, 1); }, {"lc10 65536"}},
          {"largest value", [](TJGdata& g) { g.S_SCol(16777215); }, {"lc10 16777215"}},
      },
      Host);
}

TEST(WriterAttributes, Normalisation) {
  // Hex output shows the raw bits: 99 is 63 and -2 is FFFFFFFE. Point colours use the same mapping
  // as colours, 11 + 91 = 102. For marks, 24 is 8 + 16 and gives z5 alone, 32 has none of the five
  // mark bits and writes nothing, and 33 leaves z1. In the integer form every nonzero argument
  // counts as set, negative ones included.
  RunCases(
      {
          {"no range test on layer group, layer, colour, line type",
           [](TJGdata& g) { g.S_LGrp(99), g.S_Lay(-2), g.S_Col(-7, 0), g.S_Ltp(500, 0); },
           {"lg63", "lyFFFFFFFE", "lc-7", "lt500"}},
          {"width limits", [](TJGdata& g) { g.S_Wid(30000), g.S_Wid(-2), g.S_Wid(1); }, {"lw30000", "lw0", "lw1"}},
          {"base code limits", [](TJGdata& g) { g.S_Mbs(8), g.S_Mbs(-1); }, {"cc8", "cc0"}},
          {"point colour mapped, no range test", [](TJGdata& g) { g.S_PCol(11, 1), g.S_PCol(-4, 0); },
           {"pn102", "pn-4"}},
          {"marks", [](TJGdata& g) { g.S_Attr(8), g.S_Attr(24), g.S_Attr(32), g.S_Attr(33); },
           {"z4", "z5", "z1"}},
          {"Boolean marks", [](TJGdata& g) { g.S_Attr(true, false, true, true, true); }, {"z1", "z3", "z5"}},
          {"Integer marks", [](TJGdata& g) { g.S_Attr(0, -1, 0, 7, 0), g.S_Attr(0, 0, 0, 0, 0); }, {"z2", "z4"}},
      },
      Host);
}

TEST(WriterAttributes, StyleOutOfRangeTakesHostStyle) {
  RunCases({{"host style 0 brings its values",
             [](TJGdata& g) {
               // The host's colour 12 is written as it stands: mode 1 applies to the colour passed
               // in the call, where 12 would have become 103.
               g.CurMjs = 0, g.CurMjsW = 4, g.CurMjsH = 5, g.CurMjsD = 0.25, g.CurMjsC = 12;
               g.S_Mjs(11, 1, 1, 1, 3, 1);
             },
             {"cn0 4 5 0.25 12"}},
            {"host style 4", [](TJGdata& g) { g.CurMjs = 4, g.S_Mjs(-1, 1, 1, 1, 1, 0); }, {"cn4"}}},
           Host);
}

TEST(WriterAttributes, FontFallsBackToHostFont) {
  // Control characters are removed before the name is tested for being empty or <>, and the host's
  // font is filled in before the comparison with the working font. That order is why a lone line
  // feed after the host font's own name counts as a repeat. Blanks are not control characters and
  // stay.
  RunCases({{"empty and <> take the host's font", [](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u""); },
             {"cn\"$ＭＳ 明朝"}},
            {"<> after the host font is suppressed",
             [](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u"ＭＳ 明朝"), g.S_Font(u"<>"); },
             {"cn\"$ＭＳ 明朝"}},
            {"no host font: the key alone", [](TJGdata& g) { g.S_Font(u"<>"); }, {"cn\"$"}},
            {"blanks travel whole", [](TJGdata& g) { g.S_Font(u" a  b "); }, {"cn\"$ a  b "}},
            // Control characters cannot travel; what is left decides.
            {"a name of control characters only takes the host's font",
             [](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u"\r\n\t\x1F"); }, {"cn\"$ＭＳ 明朝"}},
            {"so does <> with control characters", [](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u"<\x01>\n"); },
             {"cn\"$ＭＳ 明朝"}},
            {"without a host font the key alone", [](TJGdata& g) { g.S_Font(u"\t<>\t"); }, {"cn\"$"}},
            {"a repeat through control characters is suppressed",
             [](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u"ＭＳ 明朝"), g.S_Font(u"\n"); }, {"cn\"$ＭＳ 明朝"}}},
           Host);
}

TEST(WriterAttributes, WidthWithoutHostWidthsWritesNothingAndKeepsState) {
  TJGdata g;
  // Arms the width flag, which the refused call below must leave armed.
  g.S_Init();
  g.WidF = false;
  g.S_Wid(5);
  EXPECT_EQ(g.t_MemN, 0);
  // Had the refused call stored 5 or cleared the flag, a later width could be wrongly dropped as a
  // repeat.
  EXPECT_TRUE(g.WorkState().FlgWid);
  EXPECT_EQ(g.WorkState().Wid, 0);
  g.WidF = true;
  g.S_Wid(0);  // still armed: written although 0 is the working value
  EXPECT_EQ(FileLines(g), Lines{"lw0"});
}

TEST(WriterAttributes, CodeMappings) {
  struct Row {
    int32_t program, colour, lineType;
  };
  // The host's current colour is 5 and line type 7 in this table.
  const Row rows[] = {{-3, 5, 7}, {0, 5, 7},     {1, 1, 1},     {9, 9, 9},     {10, 101, 11},
                      {11, 102, 12}, {18, 109, 19}, {19, 110, 31}, {20, 111, 32}, {25, 116, 37}};
  // Codes of 0 and below take the host's current value, and 1 to 9 pass unchanged. The rows on
  // both sides of 18 and 19 pin the jump in the line types, 18 to 19 but 19 to 31, where the
  // colours simply run on from 109 to 110.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.program);
    TJGdata g;
    // Two different values, so that a mix-up of colour and line type would show in the rows for -3
    // and 0.
    g.CurCol = 5, g.CurLtp = 7;
    // Needed for the row with code 1: it equals the working colour and line type, and only the
    // armed flags get it written.
    g.S_Init();
    g.S_Col(r.program, 1);
    g.S_Ltp(r.program, 1);
    EXPECT_EQ(FileLines(g), (Lines{"lc" + std::to_string(r.colour), "lt" + std::to_string(r.lineType)}));
  }
}

// The store's colour setter reports the RGB value of a host code.
TEST(WriterAttributes, ColourCodeToRgb) {
  struct Row {
    int32_t code, rgb;
  };
  // Codes 0, 10, 100, 117 and -1 lie just outside the runs 1 to 9 and 101 to 116. They give 0,
  // which is also the value of the listed codes 2, 101 and 108.
  const Row rows[] = {
      {1, 0xC0C000},   {2, 0},         {3, 0x00C000}, {4, 0x00C0C0}, {5, 0xC000C0}, {6, 0xFF0000},
      {7, 0x808000},   {8, 0x8000FF},  {9, 0xFF80FF}, {101, 0},      {102, 0x0000FF}, {103, 0x00FF00},
      {104, 0xFF0000}, {105, 0x00FFFF}, {106, 0xFF00FF}, {107, 0xFFFF00}, {108, 0},   {109, 0x8000C0},
      {110, 0x4080C0}, {111, 0x0080FF}, {112, 0x80C080}, {113, 0xFF8000}, {114, 0xFF4080}, {115, 0xC0C0C0},
      {116, 0x808080}, {0, 0},        {10, 0},       {100, 0},      {117, 0},      {-1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    TJGdata g;
    // No row expects -1, so the rows expecting 0 prove that A_Col really stored a value.
    g.aCol = -1;
    g.A_Col(r.code, 0);
    EXPECT_EQ(g.aCol, r.rgb);
  }
}

}  // namespace
