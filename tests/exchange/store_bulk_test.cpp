// Sending the whole store back: S_EntAll and S_EntAllp, their closing
// lines, the Escape abort, and S_EntAllp against the plain two-pass form.
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "exchange/JwwReemitAccess.h"
#include "store_support.h"

namespace {

using jw::TJGdata;
using jw::TJwwOverrides;
using store_test::EscapeKey;
using store_test::Take;
using Lines = std::vector<std::string>;

const TJwwOverrides kNone{};

void EntAll(TJGdata& g, const TJwwOverrides& o = kNone) {
  g.S_EntAll(o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs, o.scol);
}
void EntAllp(TJGdata& g, const TJwwOverrides& o = kNone) {
  g.S_EntAllp(o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs, o.scol);
}

void LoadFixture(TJGdata& g, const char* name) {
  ASSERT_TRUE(g.OpenTempFile(jw::Utf8ToUtf16(std::string(T638_FIXTURES) + "store/" + name))) << name;
  ASSERT_GT(g.EntN, 0) << name << " did not load";
  g.S_Init();
}

// curves.txt: a plain line, curve 1 of two lines (the second marked z1), an
// empty curve 2, a circle, a block, curve 3 of two lines, a text.
const Lines kCurvesHead = {"bz", "lg1", "ly2", "lc3", "lt4", "lw5", "0 0 10 0"};
const Lines kCurvesText = {"cn1", "cc0", "cn\"$Mincho", "ch 0 0 1 0 \"", "note"};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(StoreBulk, EntAllSendsCurveLinesInPlace) {
  TJGdata g;
  LoadFixture(g, "curves.txt");
  EscapeKey key;
  EntAll(g);
  EXPECT_EQ(Take(g), Concat({kCurvesHead, {"0 0 1 0", "z1", "1 0 1 1", "ci 0 0 5", "5 5 6 6", "6 6 7 5"},
                             kCurvesText}));
  EXPECT_EQ(key.polls(), 1);
}

TEST(StoreBulk, EntAllpSendsCurvesLastAsPolylines) {
  TJGdata g;
  LoadFixture(g, "curves.txt");
  EscapeKey key;
  EntAllp(g);
  EXPECT_EQ(Take(g), Concat({kCurvesHead, {"ci 0 0 5"}, kCurvesText,
                             {"pl", "0 0 1 0", "z1", "1 0 1 1", "#", "pl", "5 5 6 6", "6 6 7 5", "#"}}));
  // One poll for the entries, one per curve number 1 to 3 (2 has no line).
  EXPECT_EQ(key.polls(), 4);
}

TEST(StoreBulk, EachCallSendsEverythingAgain) {
  TJGdata g;
  LoadFixture(g, "curves.txt");
  EntAll(g);
  const Lines first = Take(g);
  g.S_Init();
  EntAll(g);
  EntAll(g);
  const Lines twice = Take(g);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), "bz"), 2);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), "note"), 2);
  EXPECT_EQ(twice.size(), 2 * first.size() - 8) << "the second round repeats none of the 8 attribute lines";
}

// Curve lines scattered through the store: first every other entity in
// storing order, then each curve in ascending number, its lines in storing
// order, whatever the interleaving.
TEST(StoreBulk, ScatteredCurvesBecomeOnePolylineEach) {
  TJGdata g;
  g.A_Circle(0, 0, 1);                   // 0
  g.A_Circle(0, 0, 2);                   // 1
  g.A_Circle(0, 0, 3);                   // 2
  g.A_Line(0, 0, 1, 0);                  // 3: curve 1
  g.A_Circle(0, 0, 4);                   // 4
  g.A_Line(0, 0, 2, 0);                  // 5: curve 2
  g.A_Line(0, 0, 3, 0);                  // 6: no curve
  g.A_Line(0, 0, 4, 0);                  // 7: curve 1
  g.A_Line(0, 0, 5, 0);                  // 8: curve -1 counts as none
  g.EntLine[0].CrvNo = 1;
  g.EntLine[1].CrvNo = 2;
  g.EntLine[3].CrvNo = 1;
  g.EntLine[4].CrvNo = -1;
  g.S_Init();
  EscapeKey key;
  EntAllp(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "ci 0 0 2", "ci 0 0 3", "ci 0 0 4", "0 0 3 0",
                            "0 0 5 0", "pl", "0 0 1 0", "0 0 4 0", "#", "pl", "0 0 2 0", "#"}));
  EXPECT_EQ(key.polls(), 3);

  g.S_Init();
  EntAll(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "ci 0 0 2", "ci 0 0 3", "0 0 1 0", "ci 0 0 4",
                            "0 0 2 0", "0 0 3 0", "0 0 4 0", "0 0 5 0"}));
}

// Lines of a curve that draw nothing send nothing, their marks included, but
// the polyline of the others still opens and closes; a curve of such lines
// only sends no empty polyline.
TEST(StoreBulk, CurveLinesThatDrawNothing) {
  TJGdata g;
  g.A_Attr(1);
  g.A_Line(0, 0, 1, 0);  // curve 1, first: zero length below
  g.A_Attr(0);
  g.A_Line(0, 0, 2, 0);  // curve 1
  g.A_Line(0, 0, 3, 0);  // curve 1
  g.A_Attr(2);
  g.A_Line(0, 0, 4, 0);  // curve 1, last: zero length below
  g.A_Line(5, 5, 6, 6);  // curve 2, zero length below
  g.A_Attr(0);
  g.A_Circle(0, 0, 1);
  for (int i = 0; i < 5; ++i) g.EntLine[i].CrvNo = i < 4 ? 1 : 2;
  for (int i : {0, 3, 4}) g.EntLine[i].x2 = g.EntLine[i].x1, g.EntLine[i].y2 = g.EntLine[i].y1;
  g.S_Init();
  EntAllp(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "pl", "0 0 2 0", "0 0 3 0", "#"}));
  g.S_Init();
  EntAll(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 2 0", "0 0 3 0", "ci 0 0 1"}));
}

TEST(StoreBulk, CurveNumbersWithGapsPollEveryNumber) {
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.A_Line(0, 0, 2, 0);
  g.EntLine[0].CrvNo = 5;
  g.EntLine[1].CrvNo = 2;
  g.S_Init();
  EscapeKey key;
  EntAllp(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "pl", "0 0 2 0", "#", "pl", "0 0 1 0", "#"}));
  EXPECT_EQ(key.polls(), 1 + 5);
}

TEST(StoreBulk, PollsOncePerHundredEntries) {
  struct Case {
    int entities, polls;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{250, 3}}) {
    TJGdata g;
    for (int i = 0; i < c.entities; ++i) g.A_Ten(i, 0);
    g.S_Init();
    {
      EscapeKey key;
      EntAll(g);
      EXPECT_EQ(key.polls(), c.polls) << c.entities << " entities, S_EntAll";
    }
    {
      EscapeKey key;
      EntAllp(g);
      EXPECT_EQ(key.polls(), c.polls) << c.entities << " entities, S_EntAllp";
    }
  }
}

TEST(StoreBulk, EmptyStoreSendsOnlyPaperSizeAndClosingLines) {
  TJGdata g;
  g.Zusun = true;
  g.CurLGrp = 4;
  g.CurLay = 10;
  g.S_Init();
  EscapeKey key;
  EntAll(g);
  EXPECT_EQ(Take(g), (Lines{"bz", "lg4", "lyA"}));
  g.S_Init();
  EntAllp(g);
  EXPECT_EQ(Take(g), (Lines{"bz", "lg4", "lyA"}));
  EXPECT_EQ(key.polls(), 0);
}

TEST(StoreBulk, OverridesAcrossKinds) {
  TJGdata g;
  g.A_LGrp(5);
  g.A_Lay(6);
  g.A_Col(2, 0);
  g.A_Line(0, 0, 1, 0);
  g.A_PCol(3, 0);
  g.A_Ten(1, 1);
  g.A_Mjs(4, 0, 0, 0, 0, 0);
  g.A_Text(0, 0, 0, 1, 0, u"t");
  g.A_Solid2(0, 0, 1, 1);
  g.A_Font(u"F");
  g.A_Dim(0, 0, 2, 0, 1, 1, 1, 0, u"");
  g.S_Init();
  // Layer group kept, layer 3; colour 10: RGB for solids, code 10 for the
  // rest; text colour 2: free style with stored sizes.
  EntAll(g, {-1, 3, 10, -1, -1, 2, -1, 255});
  const std::string font = jw::Utf16ToUtf8(g.EntText[0].fo);
  EXPECT_EQ(Take(g), (Lines{"lg5", "ly3", "lc10", "lt1", "0 0 1 0", "pn10", "pt 1 1", "cn0 3 3 0 2", "cc0",
                            "cn\"$" + font, "ch 0 0 1 0 \"", "t", "lc10 255", "sl 0 0 1 1", "cn\"$F",
                            "msg", "0 0 2 0", "cs 1 1 1 0 \"", "2", "lg0", "ly0"}));
}

// ---- public counts that disagree with the arrays ----

// A caller may write any count. An append then stores where the order list
// says, within the array's real length, so the bulk operations find it.
TEST(StoreBulk, AppendsAfterCountsWrittenByTheCaller) {
  struct Case {
    const char* name;
    std::function<void(TJGdata&)> spoil;
    std::function<void(TJGdata&)> append;
    Lines sent;
  };
  const auto circle = [](TJGdata& g) { g.A_Circle(0, 0, 7); };
  const Lines oneCircle = {"ci 0 0 1", "ci 0 0 7"};
  const std::vector<Case> cases = {
      {"negative kind count", [](TJGdata& g) { g.EntLineN = -5; }, [](TJGdata& g) { g.A_Line(0, 0, 2, 0); },
       {"ci 0 0 1", "0 0 2 0"}},
      // The order list then holds nothing before the new entity.
      {"negative order-list count", [](TJGdata& g) { g.EntN = -3; }, circle, {"ci 0 0 7"}},
      {"kind count past its array", [](TJGdata& g) { g.EntCircN = 5000; }, circle, oneCircle},
      {"largest counts", [](TJGdata& g) { g.EntCircN = INT32_MAX, g.EntN = INT32_MAX; }, circle, oneCircle},
      {"negative text count", [](TJGdata& g) { g.EntTextN = -2; },
       [](TJGdata& g) { g.A_Font(u"F"), g.A_Text(0, 0, 0, 1, 0, u"t"); },
       {"ci 0 0 1", "cn1", "cc0", "cn\"$F", "ch 0 0 1 0 \"", "t"}},
      {"negative dimension count", [](TJGdata& g) { g.EntDimN = -2; },
       [](TJGdata& g) { g.A_Font(u"F"), g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); },
       {"ci 0 0 1", "cn1", "cc0", "cn\"$F", "msg", "0 0 3 4", "cs 0 0 1 0 \"", "5"}},
      {"negative triangle count behind a reduced four-point solid", [](TJGdata& g) { g.EntSld3N = -9; },
       [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, {"ci 0 0 1", "sl 0 0 1 0 1 1"}},
      {"negative second-ring count", [](TJGdata& g) { g.EntSldGN = -1; },
       [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1); }, {"ci 0 0 1", "sg 0 0 2 1 0 0 360 1"}},
  };
  for (const Case& c : cases) {
    TJGdata g;
    g.A_Circle(0, 0, 1);
    c.spoil(g);
    c.append(g);
    ASSERT_GT(g.EntN, 0) << c.name;
    const jw::TJwwEntNo last = g.EntNo[g.EntN - 1];
    EXPECT_GE(last.no, 0) << c.name;
    for (const bool polylines : {false, true}) {
      g.S_Init();
      polylines ? EntAllp(g) : EntAll(g);
      Lines sent = Take(g);
      ASSERT_GE(sent.size(), 4u) << c.name;
      EXPECT_EQ(Lines(sent.begin() + 4, sent.end()), c.sent) << c.name << (polylines ? ", S_EntAllp" : "");
    }
  }
}

// The bulk operations and the emitters read only entries that exist, whatever
// the public counts say.
TEST(StoreBulk, CountsPastTheArraysReadOnlyWhatExists) {
  struct Case {
    const char* name;
    std::function<void(TJGdata&)> spoil;
    Lines all, allp;
  };
  const Lines none = {"lg0", "ly0"};
  const std::vector<Case> cases = {
      {"order-list count past the list", [](TJGdata& g) { g.EntN = 5000; },
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "0 0 1 0", "0 0 2 0", "ci 0 0 2"},
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "ci 0 0 2", "pl", "0 0 1 0", "0 0 2 0", "#"}},
      {"largest order-list count", [](TJGdata& g) { g.EntN = INT32_MAX; },
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "0 0 1 0", "0 0 2 0", "ci 0 0 2"},
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "ci 0 0 2", "pl", "0 0 1 0", "0 0 2 0", "#"}},
      {"entries pointing past their arrays",
       [](TJGdata& g) {
         g.EntCircN = 5000, g.EntLineN = 5000;
         g.EntNo[0].no = 4000, g.EntNo[2].no = 1000;
       },
       {"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "ci 0 0 2"}, {"lg0", "ly0", "lc1", "lt1", "ci 0 0 2", "pl", "0 0 1 0", "#"}},
      {"entries pointing before their arrays", [](TJGdata& g) { g.EntNo[3].no = -1, g.EntNo[1].no = INT32_MIN; },
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "0 0 2 0"}, {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "pl", "0 0 2 0", "#"}},
      {"after DataFree", [](TJGdata& g) { g.DataFree(); }, none, none},
  };
  for (const Case& c : cases) {
    for (const bool polylines : {false, true}) {
      TJGdata g;
      g.A_Circle(0, 0, 1);
      g.A_Line(0, 0, 1, 0);
      g.A_Line(0, 0, 2, 0);
      g.A_Circle(0, 0, 2);
      g.EntLine[0].CrvNo = g.EntLine[1].CrvNo = 1;
      c.spoil(g);
      g.S_Init();
      polylines ? EntAllp(g) : EntAll(g);
      EXPECT_EQ(Take(g), polylines ? c.allp : c.all) << c.name << (polylines ? ", S_EntAllp" : "");
    }
  }
  // After DataFree an append starts the store again where the bulk operations look.
  TJGdata g;
  g.A_Circle(0, 0, 1);
  g.DataFree();
  g.A_Circle(0, 0, 3);
  g.S_Init();
  EntAll(g);
  EXPECT_EQ(Take(g), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 3"}));
}

// ---- the Escape abort ----

TEST(StoreBulk, EscapeAtTheStartDiscardsTheWholeBuffer) {
  for (const bool polylines : {false, true}) {
    TJGdata g;
    LoadFixture(g, "curves.txt");
    g.SendMem(u"h#sent before");
    EscapeKey key(1);
    polylines ? EntAllp(g) : EntAll(g);
    // Only the closing lines remain; their flags were still armed.
    EXPECT_EQ(Take(g), (Lines{"lg1", "ly2"})) << (polylines ? "S_EntAllp" : "S_EntAll");
    EXPECT_EQ(key.polls(), 1);
  }
}

TEST(StoreBulk, EscapeWithClosingLinesSuppressedLeavesHq) {
  for (const bool polylines : {false, true}) {
    TJGdata g;
    LoadFixture(g, "curves.txt");
    g.S_LGrp(1);
    g.S_Lay(2);
    EscapeKey key(1);
    polylines ? EntAllp(g) : EntAll(g);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.AnswerBytes(), "\xEF\xBB\xBFhq\r\n") << "the fixture is UTF-8";
  }
}

TEST(StoreBulk, EscapeAtALaterPoll) {
  TJGdata g;
  g.A_LGrp(3);
  g.A_Lay(4);
  for (int i = 0; i < 250; ++i) g.A_Ten(i, 0);
  g.S_Init();
  {
    EscapeKey key(2);
    EntAll(g);
    EXPECT_EQ(key.polls(), 2) << "leaves the loop at the poll before entry 100";
    EXPECT_EQ(Take(g), (Lines{"lg0", "ly0"}));
  }
  // The closing lines compare with what was sent last, though it is gone.
  g.S_Init();
  g.S_LGrp(0);
  g.S_Lay(0);
  g.StopJwwGaibu();
  {
    EscapeKey key(3);
    EntAllp(g);
    EXPECT_EQ(key.polls(), 3);
    EXPECT_EQ(Take(g), (Lines{"lg0", "ly0"}));
  }
}

TEST(StoreBulk, EscapeDuringThePolylines) {
  TJGdata g;
  LoadFixture(g, "curves.txt");
  EscapeKey key(3);  // the entries' poll, curve 1, then down at curve 2
  EntAllp(g);
  EXPECT_EQ(key.polls(), 3);
  EXPECT_EQ(g.t_MemN, 0) << "layer group 1 and layer 2 were the last sent";
}

// A hook that throws is the hook's failure, not a lack of memory: the
// object fails with that cause and nothing is answered, at the first poll
// or at one in the curve pass.
TEST(StoreBulk, AThrowingEscapeHookFailsTheObjectWithItsOwnCause) {
  for (const int throwAt : {1, 3}) {
    for (const bool polylines : {false, true}) {
      SCOPED_TRACE(std::string(polylines ? "S_EntAllp" : "S_EntAll") + " throwing at poll " + std::to_string(throwAt));
      TJGdata g;
      LoadFixture(g, "curves.txt");
      int polls = 0;
      jw::SetEscapeHook([&]() -> bool {
        if (++polls == throwAt) throw std::runtime_error("the progress window is gone");
        return false;
      });
      polylines ? EntAllp(g) : EntAll(g);
      jw::SetEscapeHook(nullptr);
      if (polls < throwAt) continue;  // S_EntAll polls once here
      EXPECT_TRUE(g.Failed());
      EXPECT_EQ(g.Failure(), jw::TJwwFailure::EscapeHook);
      EXPECT_EQ(g.t_MemN, 0);
      EXPECT_FALSE(g.SaveTempFile(u"never-written.txt"));
      g.DataInit();
      EXPECT_EQ(g.Failure(), jw::TJwwFailure::None);
    }
  }
}

// ---- S_EntAllp against the plain two-pass form ----

// The second pass as first described: every curve number from 1 to the
// highest scans the whole order list and searches forward from each of its
// lines for the next one.
void LiteralEntAllp(TJGdata& g, const TJwwOverrides& o) {
  using jw::TJwwReemitAccess;
  if (g.Zusun) g.SendMem(u"bz");
  int32_t crv = 0;
  int32_t n = 0;
  bool aborted = false;
  auto curveOf = [&g](int32_t i) {
    const jw::TJwwEntNo& en = g.EntNo[i];
    return en.yn == jw::kEntLine ? g.EntLine[en.no].CrvNo : 0;
  };
  for (int32_t i = 0; i < g.EntN; ++i) {
    if (i % 100 == 0 && jw::EscapePressed()) {
      aborted = true;
      break;
    }
    const jw::TJwwEntNo en = g.EntNo[i];
    if (en.yn == jw::kEntLine) {
      const int32_t c = g.EntLine[en.no].CrvNo;
      if (c > 0)
        n = std::max(n, c);
      else
        TJwwReemitAccess::SendEntLineP(g, en.no, i, crv, o);
    } else {
      TJwwReemitAccess::Dispatch(g, en, o);
    }
  }
  if (!aborted && n > 0) {
    for (int32_t j = 1; j <= n; ++j) {
      if (jw::EscapePressed()) {
        aborted = true;
        break;
      }
      crv = 0;
      for (int32_t i = 0; i < g.EntN; ++i) {
        if (curveOf(i) != j) continue;
        int32_t pos = g.EntN + 1;
        for (int32_t k = i + 1; k < g.EntN; ++k) {
          if (curveOf(k) == j) {
            pos = k - 1;
            break;
          }
        }
        TJwwReemitAccess::SendEntLineP(g, g.EntNo[i].no, pos, crv, o);
      }
    }
  }
  if (aborted) g.StopJwwGaibu();
  g.S_LGrp(g.CurLGrp);
  g.S_Lay(g.CurLay);
}

// A store of every kind with few distinct attribute values, so that change
// suppression crosses from the first pass into the polylines.
void RandomStore(TJGdata& g, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  g.Zusun = pick(0, 1) == 1;
  g.CurLGrp = pick(0, 2);
  g.CurLay = pick(0, 2);
  g.WidF = pick(0, 3) != 0;
  const int n = pick(0, 450);
  const int highest = pick(1, 12);
  for (int i = 0; i < n; ++i) {
    if (pick(0, 3) == 0) {
      g.A_LGrp(pick(0, 2));
      g.A_Lay(pick(0, 2));
      g.A_Col(pick(1, 3), 0);
      g.A_Ltp(pick(1, 2), 0);
      g.A_Wid(pick(0, 1));
      g.A_Attr(pick(0, 4) == 0 ? pick(1, 31) : 0);
    }
    const double x = pick(0, 50);
    switch (pick(0, 9)) {
      case 0: g.A_Circle(x, 1, 2); break;
      case 1: g.A_Text(pick(0, 9), x, 0, 1, 0, u"t"); break;
      case 2: g.A_Solid2(x, 0, x + 1, 1); break;
      case 3: g.A_Ten(x, 2); break;
      case 4: g.A_Dim(x, 0, x + 3, 4, 0, 1, 1, 0, u""); break;
      default: {
        g.A_Line(x, 0, x + 1, 1);
        const int r = pick(0, 9);
        g.EntLine[g.EntLineN - 1].CrvNo = r < 3 ? pick(-2, 0) : pick(1, highest);
      }
    }
  }
  g.S_Init();
}

TEST(StoreBulk, EntAllpMatchesTheTwoPassFormOnRandomStores) {
  std::mt19937 rng(20240607);
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const TJwwOverrides choices[] = {
        kNone, {1, -1, -1, -1, -1, -1, -1, 0}, {-1, 2, 10, 2, 1, 3, 4, 255}, {20, 20, 3, -1, -1, -1, -1, 0}};
    const TJwwOverrides& o = choices[seed % 4];

    TJGdata fast, literal;
    RandomStore(fast, seed);
    RandomStore(literal, seed);
    ASSERT_EQ(fast.EntN, literal.EntN);

    // Count the polls of a full run, then also abort at a random one of them.
    int polls = 0;
    Lines expected, actual;
    {
      EscapeKey key;
      LiteralEntAllp(literal, o);
      polls = key.polls();
      expected = Take(literal);
    }
    {
      EscapeKey key;
      EntAllp(fast, o);
      EXPECT_EQ(key.polls(), polls) << "seed " << seed;
      actual = Take(fast);
    }
    ASSERT_EQ(actual, expected) << "seed " << seed;

    if (polls == 0) continue;
    const int downAt = std::uniform_int_distribution<int>(1, polls)(rng);
    {
      EscapeKey key(downAt);
      LiteralEntAllp(literal, o);
      expected = Take(literal);
    }
    {
      EscapeKey key(downAt);
      EntAllp(fast, o);
      EXPECT_EQ(key.polls(), downAt) << "seed " << seed;
      actual = Take(fast);
    }
    ASSERT_EQ(actual, expected) << "seed " << seed << ", Escape at poll " << downAt;
  }
}

}  // namespace
