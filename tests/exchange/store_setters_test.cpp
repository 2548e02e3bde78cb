// The store's attribute setters: values they keep, and how they meet the
// attribute commands' change suppression.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "store_support.h"

namespace {

using jw::TJGdata;
using store_test::Take;

// One row of the table below: a setter call, a reader for the one working-state field it should
// change, and the value expected there. The reader takes the state as const and returns a plain
// number, so it can be run on a temporary.
struct IntSetterCase {
  const char* name;
  std::function<void(TJGdata&)> call;
  std::function<int32_t(const jw::TJwwWorkState&)> field;
  int32_t expected;
};

TEST(StoreSetters, IntegerValuesAndTheirRanges) {
  // In mode 1 the colour rows add 91: 12 becomes 103 and point colour 25 becomes 116. Line types
  // have no single offset: 12 becomes 13, yet 20 becomes 32. Channels pack with the first lowest,
  // so 255, 256, 1 gives 255 + 0 + 65536 = 65791, the middle one counting as 0. For A_Attr, 24 is
  // 8 + 16 and only 16 stays; 255 gives 16 + 4 + 2 + 1 = 23, because 8 yields to 16 and the bits
  // from 32 up are dropped.
  const std::vector<IntSetterCase> cases = {
      {"A_LGrp keeps out-of-range groups", [](TJGdata& g) { g.A_LGrp(20); },
       [](const jw::TJwwWorkState& w) { return w.LGrp; }, 20},
      {"A_Lay keeps negative layers", [](TJGdata& g) { g.A_Lay(-1); }, [](const jw::TJwwWorkState& w) { return w.Lay; },
       -1},
      {"A_Col mode 1 maps from 10 up", [](TJGdata& g) { g.A_Col(12, 1); },
       [](const jw::TJwwWorkState& w) { return w.Col; }, 103},
      {"A_Col mode 0 stores the code", [](TJGdata& g) { g.A_Col(12, 0); },
       [](const jw::TJwwWorkState& w) { return w.Col; }, 12},
      {"A_Col mode 2 stores the code", [](TJGdata& g) { g.A_Col(12, 2); },
       [](const jw::TJwwWorkState& w) { return w.Col; }, 12},
      {"A_Col 0 mode 1 is the host's colour", [](TJGdata& g) { g.A_Col(0, 1); },
       [](const jw::TJwwWorkState& w) { return w.Col; }, 6},
      {"A_Ltp mode 1 maps 12 to 13", [](TJGdata& g) { g.A_Ltp(12, 1); },
       [](const jw::TJwwWorkState& w) { return w.Ltp; }, 13},
      {"A_Ltp mode 1 maps 20 to 32", [](TJGdata& g) { g.A_Ltp(20, 1); },
       [](const jw::TJwwWorkState& w) { return w.Ltp; }, 32},
      {"A_Ltp mode 0 stores the code", [](TJGdata& g) { g.A_Ltp(20, 0); },
       [](const jw::TJwwWorkState& w) { return w.Ltp; }, 20},
      {"A_Wid -1 is the host's width", [](TJGdata& g) { g.A_Wid(-1); },
       [](const jw::TJwwWorkState& w) { return w.Wid; }, 45},
      {"A_Wid 30000 is kept", [](TJGdata& g) { g.A_Wid(30000); }, [](const jw::TJwwWorkState& w) { return w.Wid; },
       30000},
      {"A_Wid 30001 becomes 0", [](TJGdata& g) { g.A_Wid(30001); }, [](const jw::TJwwWorkState& w) { return w.Wid; },
       0},
      {"A_Wid -2 becomes 0", [](TJGdata& g) { g.A_Wid(-2); }, [](const jw::TJwwWorkState& w) { return w.Wid; }, 0},
      {"A_Mbs 8 is kept", [](TJGdata& g) { g.A_Mbs(8); }, [](const jw::TJwwWorkState& w) { return w.Mbs; }, 8},
      {"A_Mbs 9 becomes 0", [](TJGdata& g) { g.A_Mbs(9); }, [](const jw::TJwwWorkState& w) { return w.Mbs; }, 0},
      {"A_Mbs -1 becomes 0", [](TJGdata& g) { g.A_Mbs(-1); }, [](const jw::TJwwWorkState& w) { return w.Mbs; }, 0},
      {"A_PCol mode 1 maps", [](TJGdata& g) { g.A_PCol(25, 1); },
       [](const jw::TJwwWorkState& w) { return w.PtCol; }, 116},
      {"A_PCol mode 0 stores", [](TJGdata& g) { g.A_PCol(-4, 0); },
       [](const jw::TJwwWorkState& w) { return w.PtCol; }, -4},
      {"A_SCol top of range", [](TJGdata& g) { g.A_SCol(16777215); },
       [](const jw::TJwwWorkState& w) { return w.SlCol; }, 16777215},
      {"A_SCol above range", [](TJGdata& g) { g.A_SCol(16777216); },
       [](const jw::TJwwWorkState& w) { return w.SlCol; }, 0},
      {"A_SCol negative", [](TJGdata& g) { g.A_SCol(-1); }, [](const jw::TJwwWorkState& w) { return w.SlCol; }, 0},
      {"A_SColRGB drops a channel out of range", [](TJGdata& g) { g.A_SColRGB(255, 256, 1); },
       [](const jw::TJwwWorkState& w) { return w.SlCol; }, 65791},
      {"A_SColRGB negative channel", [](TJGdata& g) { g.A_SColRGB(-1, 2, 3); },
       [](const jw::TJwwWorkState& w) { return w.SlCol; }, 2 * 256 + 3 * 65536},
      {"A_Attr 24: z5 wins over z4", [](TJGdata& g) { g.A_Attr(24); },
       [](const jw::TJwwWorkState& w) { return w.Attr; }, 16},
      {"A_Attr 8 alone", [](TJGdata& g) { g.A_Attr(8); }, [](const jw::TJwwWorkState& w) { return w.Attr; }, 8},
      {"A_Attr 255 keeps the five bits", [](TJGdata& g) { g.A_Attr(255); },
       [](const jw::TJwwWorkState& w) { return w.Attr; }, 23},
      {"A_Attr 32 is no mark", [](TJGdata& g) { g.A_Attr(32); }, [](const jw::TJwwWorkState& w) { return w.Attr; },
       0},
  };
  for (const auto& c : cases) {
    TJGdata g;
    // The host's values must be in place before the call, because A_Wid(-1) and A_Col(0, 1) take
    // them at that moment. Neither is 0, so a fallback to the host cannot be mistaken for an
    // out-of-range value turned into 0.
    g.CurWid = 45;
    g.CurCol = 6;
    c.call(g);
    EXPECT_EQ(c.field(g.WorkState()), c.expected) << c.name;
  }
}

// Checks the RGB values that the setters leave in aCol and aSCol, beside the codes they keep in
// the working state. Red is the low byte, so 255 is pure red and 255 * 65536 pure blue.
TEST(StoreSetters, RgbReadBackFields) {
  struct Case {
    const char* name;
    std::function<void(TJGdata&)> call;
    // Both fields are compared in every row, so a setter that also changed the other colour would
    // show up: the solid colour rows expect aCol to stay 0, the others aSCol.
    int32_t aCol, aSCol;
  };
  // A_Col(11, 1) gives the same red as code 102, since 11 + 91 = 102: the lookup comes after the
  // mapping. The composed solid colour is 255 + 128 * 256 = 33023.
  const std::vector<Case> cases = {
      {"A_Col looks up the code", [](TJGdata& g) { g.A_Col(2, 0); }, 0, 0},
      {"A_Col code 102 is red", [](TJGdata& g) { g.A_Col(102, 0); }, 255, 0},
      {"A_Col mode 1 looks up the mapped code", [](TJGdata& g) { g.A_Col(11, 1); }, 255, 0},
      {"A_PCol code 6 is blue", [](TJGdata& g) { g.A_PCol(6, 0); }, 255 * 65536, 0},
      {"A_Mjs takes its colour's RGB", [](TJGdata& g) { g.A_Mjs(0, 1, 1, 0, 1, 0); }, 192 * 256 + 192 * 65536, 0},
      // aSCol is a colour-code lookup of the RGB value, not the value itself.
      {"A_SCol of a code value", [](TJGdata& g) { g.A_SCol(3); }, 0, 192 * 256},
      {"A_SCol of a plain RGB value", [](TJGdata& g) { g.A_SCol(255); }, 0, 0},
      {"A_SColRGB keeps the composed value", [](TJGdata& g) { g.A_SColRGB(255, 128, 0); }, 0, 33023},
  };
  for (const auto& c : cases) {
    TJGdata g;
    c.call(g);
    EXPECT_EQ(g.aCol, c.aCol) << c.name;
    EXPECT_EQ(g.aSCol, c.aSCol) << c.name;
  }
}

TEST(StoreSetters, MjsOutOfRangeFallsBackToHostStyle) {
  TJGdata g;
  // Style 0 as the host's style is what brings in the host's sizes and colour as well. Each host
  // value differs from the argument passed below, so every field shows which of the two it came
  // from.
  g.CurMjs = 0;
  g.CurMjsW = 4.5;
  g.CurMjsH = 5.5;
  g.CurMjsD = 0.25;
  g.CurMjsC = 7;
  g.A_Mjs(11, 1.0, 1.0, 0.0, 5, 0);
  // This is a copy of the state, not a view of it, so it has to be read again after each later
  // setter call.
  auto w = g.WorkState();
  EXPECT_EQ(w.Mjs, 0);
  EXPECT_EQ(w.MjsW, 4.5);
  EXPECT_EQ(w.MjsH, 5.5);
  EXPECT_EQ(w.MjsD, 0.25);
  EXPECT_EQ(w.MjsC, 7);

  // A numbered host style keeps the given sizes and colour.
  g.CurMjs = 4;
  // Style -1 is out of range just as 11 was, but the host's style is now 4, so only the style
  // number is replaced and the arguments 1.5, 2.5, 0.5 and 5 stay.
  g.A_Mjs(-1, 1.5, 2.5, 0.5, 5, 0);
  w = g.WorkState();
  EXPECT_EQ(w.Mjs, 4);
  EXPECT_EQ(w.MjsW, 1.5);
  EXPECT_EQ(w.MjsH, 2.5);
  EXPECT_EQ(w.MjsD, 0.5);
  EXPECT_EQ(w.MjsC, 5);

  // The host-style replacement wins over the mapped colour.
  g.CurMjs = 0;
  // Mapped in mode 1, colour 12 would be 103; the expected 7 is the host's colour, still set from
  // above.
  g.A_Mjs(12, 1, 1, 0, 12, 1);
  EXPECT_EQ(g.WorkState().MjsC, 7);
  // Within range, mode 1 maps the colour; every value is kept even for a numbered style.
  g.A_Mjs(3, 9, 8, 7, 12, 1);
  w = g.WorkState();
  EXPECT_EQ(w.Mjs, 3);
  EXPECT_EQ(w.MjsW, 9);
  EXPECT_EQ(w.MjsC, 103);
}

// An empty name and "<>" both stand for the host's font, while any other text here is kept as
// given, even a single space.
TEST(StoreSetters, FontFallsBackToHostFont) {
  TJGdata g;
  g.CurFont = u"Host Font";
  g.A_Font(u"");
  EXPECT_EQ(g.WorkState().Font, u"Host Font");
  // Puts another name in between, so that the host's font found next must come from the "<>" call
  // and not be left from the empty name before.
  g.A_Font(u"Mine");
  g.A_Font(u"<>");
  EXPECT_EQ(g.WorkState().Font, u"Host Font");
  g.A_Font(u" ");
  EXPECT_EQ(g.WorkState().Font, u" ");
  // The kept font is a space at this point, so an empty result proves that the host's empty name
  // was taken over rather than the call ignored.
  g.CurFont.clear();
  g.A_Font(u"<>");
  EXPECT_EQ(g.WorkState().Font, u"");
}

// The setters change values only: they neither clear the force-write flags that S_Init raises nor
// add a line to the buffer.
TEST(StoreSetters, LeaveFlagsAndBufferAlone) {
  TJGdata g;
  g.S_Init();
  g.A_LGrp(3);
  g.A_Col(5, 0);
  g.A_Wid(7);
  g.A_Font(u"x");
  g.A_SCol(9);
  const auto w = g.WorkState();
  EXPECT_TRUE(w.FlgLGrp && w.FlgLay && w.FlgCol && w.FlgLtp && w.FlgWid && w.FlgMjs && w.FlgMbs && w.FlgFont &&
              w.FlgPCol && w.FlgSCol);
  EXPECT_EQ(g.t_MemN, 0);
}

// After a command has written its line (flag cleared), a setter with a new
// value makes the same command with that value write nothing, and the old
// value write again. Right after S_Init the flag still forces the line.
TEST(StoreSetters, SetterSuppressesTheNextEqualCommand) {
  // Pairs a setter with the command that shares its kept value. Both take a plain number, which
  // the font row merely uses to choose a name: 3 for A, anything else for B.
  struct Case {
    const char* name;
    std::function<void(TJGdata&, int32_t)> set, send;
    int32_t first, second;
    std::string firstLine;
  };
  // Arguments other than the varied one are the same in set and send, as in the text style row, so
  // the second send finds nothing changed. By channels, 3, 0, 0 composes to 3, hence the same line
  // as the plain solid colour.
  const std::vector<Case> cases = {
      {"layer group", [](TJGdata& g, int32_t v) { g.A_LGrp(v); }, [](TJGdata& g, int32_t v) { g.S_LGrp(v); }, 3, 5,
       "lg3"},
      {"layer", [](TJGdata& g, int32_t v) { g.A_Lay(v); }, [](TJGdata& g, int32_t v) { g.S_Lay(v); }, 3, 5, "ly3"},
      {"colour", [](TJGdata& g, int32_t v) { g.A_Col(v, 0); }, [](TJGdata& g, int32_t v) { g.S_Col(v, 0); }, 3, 5,
       "lc3"},
      {"line type", [](TJGdata& g, int32_t v) { g.A_Ltp(v, 0); }, [](TJGdata& g, int32_t v) { g.S_Ltp(v, 0); }, 3, 5,
       "lt3"},
      {"width", [](TJGdata& g, int32_t v) { g.A_Wid(v); }, [](TJGdata& g, int32_t v) { g.S_Wid(v); }, 3, 5, "lw3"},
      {"text style", [](TJGdata& g, int32_t v) { g.A_Mjs(v, 1, 1, 0, 1, 0); },
       [](TJGdata& g, int32_t v) { g.S_Mjs(v, 1, 1, 0, 1, 0); }, 3, 5, "cn3"},
      {"base code", [](TJGdata& g, int32_t v) { g.A_Mbs(v); }, [](TJGdata& g, int32_t v) { g.S_Mbs(v); }, 3, 5,
       "cc3"},
      {"font", [](TJGdata& g, int32_t v) { g.A_Font(v == 3 ? u"A" : u"B"); },
       [](TJGdata& g, int32_t v) { g.S_Font(v == 3 ? u"A" : u"B"); }, 3, 5, "cn\"$A"},
      {"point colour", [](TJGdata& g, int32_t v) { g.A_PCol(v, 0); }, [](TJGdata& g, int32_t v) { g.S_PCol(v, 0); },
       3, 5, "pn3"},
      {"solid colour", [](TJGdata& g, int32_t v) { g.A_SCol(v); }, [](TJGdata& g, int32_t v) { g.S_SCol(v); }, 3, 5,
       "lc10 3"},
      {"solid colour by channels", [](TJGdata& g, int32_t v) { g.A_SColRGB(v, 0, 0); },
       [](TJGdata& g, int32_t v) { g.S_SColRGB(v, 0, 0); }, 3, 5, "lc10 3"},
  };
  for (const auto& c : cases) {
    TJGdata g;
    g.WidF = true;
    g.S_Init();
    c.send(g, c.first);
    // Take must also empty the buffer, or this line would turn up again in the next check, which
    // expects none.
    EXPECT_EQ(Take(g), std::vector<std::string>{c.firstLine}) << c.name;
    // For the layer group: 3 was sent, the setter now keeps 5, so sending 5 writes nothing and
    // sending 3 writes lg3 again. Had the setter not stored its value, the send of 5 would have
    // written a line.
    c.set(g, c.second);
    c.send(g, c.second);
    EXPECT_EQ(Take(g), std::vector<std::string>{}) << c.name << ": suppressed after the setter";
    c.send(g, c.first);
    EXPECT_EQ(Take(g), std::vector<std::string>{c.firstLine}) << c.name << ": old value written again";

    // A second store is needed because the first send above cleared the flag in g. Here the setter
    // comes before any send, so the values are equal and only the flag can cause the line.
    TJGdata fresh;
    fresh.WidF = true;
    fresh.S_Init();
    c.set(fresh, c.second);
    c.send(fresh, c.second);
    // Only the number of lines is checked, since the table holds the text for the first value and
    // this sends the second.
    EXPECT_EQ(Take(fresh).size(), 1u) << c.name << ": the force-write flag still writes";
  }
}

}  // namespace
