// A host file read, sent back with no overrides and read again holds the
// same entities, except what the answer cannot carry: blocks, indicated-point
// stamps, curve numbers of lines sent singly, the sizes and colours of
// numbered text styles (the host's table), and attributes a kind's commands
// do not send (a text's line type, a point's line type, most solids' width).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "store_support.h"
#include "jw/Utf.h"

namespace {

using jw::TJGdata;
using jw::TJwwEntAttr;
using jw::TJwwEntNo;

// The path is joined without a separator, so T638_FIXTURES must be a string literal that ends in
// one.
std::string FixturePath(const char* name) { return std::string(T638_FIXTURES) + "store/" + name; }

void Load(TJGdata& g, const char* name) {
  // A fatal check here only leaves Load, not the calling test, and S_Init is then skipped.
  ASSERT_TRUE(g.OpenTempFile(jw::Utf8ToUtf16(FixturePath(name)))) << name;
  g.S_Init();
}

// Says which attributes ExpectAttr compares for a kind. Group, layer and marks have no flag
// because they are compared for all kinds that go through it.
struct Carried {
  bool col = true, ltp = true, wid = true;
};

void ExpectAttr(const TJwwEntAttr& a, const TJwwEntAttr& b, Carried c, const std::string& where) {
  EXPECT_EQ(a.LGrp, b.LGrp) << where;
  EXPECT_EQ(a.Lay, b.Lay) << where;
  EXPECT_EQ(a.Attr, b.Attr) << where;
  if (c.col) {
    EXPECT_EQ(a.Col, b.Col) << where;
  }
  if (c.ltp) {
    EXPECT_EQ(a.Ltp, b.Ltp) << where;
  }
  if (c.wid) {
    EXPECT_EQ(a.Wid, b.Wid) << where;
  }
}

void ExpectText(const jw::TJwwEntText& a, const jw::TJwwEntText& b, const std::string& where) {
  EXPECT_EQ(a.no, b.no) << where;
  EXPECT_EQ(a.cn, b.cn) << where;
  EXPECT_EQ(a.cc, b.cc) << where;
  EXPECT_EQ(a.fo, b.fo) << where;
  EXPECT_EQ(a.st, b.st) << where;
  EXPECT_EQ((std::vector<double>{a.x1, a.y1, a.x2, a.y2}), (std::vector<double>{b.x1, b.y1, b.x2, b.y2})) << where;
  // Styles 1 to 10 get their sizes and colour from a table, so these may differ after the trip.
  // For other styles, such as the free style 0, they travel in the cn line and must match.
  if (a.cn < 1 || a.cn > 10) {
    EXPECT_EQ((std::vector<double>{a.mw, a.mh, a.md}), (std::vector<double>{b.mw, b.mh, b.md})) << where;
    EXPECT_EQ(a.att.Col, b.att.Col) << where;
  }
}

// A template, so that one check serves the different solid types; each needs att.Col and Color.
template <class Sld>
void ExpectSolidColour(const Sld& a, const Sld& b, const std::string& where) {
  EXPECT_EQ(a.att.Col, b.att.Col) << where;
  // Only code 10 sends the RGB value. With code 4 the answer holds just lc4, so the Color read
  // back says nothing about the original.
  if (a.att.Col == 10) {
    EXPECT_EQ(a.Color, b.Color) << where;
  }
}

// Compares entity ea of a with entity eb of b, field by field as the answer
// carries them.
void ExpectSame(const TJGdata& a, TJwwEntNo ea, const TJGdata& b, TJwwEntNo eb, bool widths,
                const std::string& where) {
  // Must be fatal and come first: the switch picks the stores by ea.yn alone, and eb.no is an
  // index into the store of its own kind.
  ASSERT_EQ(ea.yn, eb.yn) << where;
  // The width flag follows the caller, because without announced widths no lw line is sent and
  // there is nothing to compare.
  const Carried all{true, true, widths};
  const Carried noLtp{true, false, widths};
  // The colour is off for solids because ExpectSolidColour checks it together with the RGB value.
  const Carried solid{false, false, false};
  const Carried solidWid{false, false, widths};
  switch (ea.yn) {
    case jw::kEntLine: {
      const auto &x = a.EntLine[ea.no], &y = b.EntLine[eb.no];
      ExpectAttr(x.att, y.att, all, where);
      // Coordinates are compared exactly, with no tolerance, here and in the other kinds, so the
      // numbers in the answer must read back to equal doubles. Vectors put all values of a failure
      // into one message.
      EXPECT_EQ((std::vector<double>{x.x1, x.y1, x.x2, x.y2}), (std::vector<double>{y.x1, y.y1, y.x2, y.y2}))
          << where;
      break;
    }
    case jw::kEntCirc: {
      const auto &x = a.EntCirc[ea.no], &y = b.EntCirc[eb.no];
      ExpectAttr(x.att, y.att, all, where);
      EXPECT_EQ((std::vector<double>{x.cx, x.cy, x.cr}), (std::vector<double>{y.cx, y.cy, y.cr})) << where;
      break;
    }
    case jw::kEntArc: {
      const auto &x = a.EntArc[ea.no], &y = b.EntArc[eb.no];
      ExpectAttr(x.att, y.att, all, where);
      EXPECT_EQ((std::vector<double>{x.cx, x.cy, x.cr, x.sa, x.ea, x.he, x.ka}),
                (std::vector<double>{y.cx, y.cy, y.cr, y.sa, y.ea, y.he, y.ka}))
          << where;
      break;
    }
    case jw::kEntText: {
      const auto &x = a.EntText[ea.no], &y = b.EntText[eb.no];
      // All three flags are off: the colour of a text is checked in ExpectText, and only where the
      // style lets it travel.
      ExpectAttr(x.att, y.att, {false, false, false}, where);
      ExpectText(x, y, where);
      break;
    }
    case jw::kEntPnt: {
      const auto &x = a.EntPnt[ea.no], &y = b.EntPnt[eb.no];
      ExpectAttr(x.att, y.att, noLtp, where);
      EXPECT_EQ((std::vector<double>{x.px, x.py}), (std::vector<double>{y.px, y.py})) << where;
      break;
    }
    case jw::kEntMark: {
      const auto &x = a.EntMark[ea.no], &y = b.EntMark[eb.no];
      ExpectAttr(x.att, y.att, noLtp, where);
      EXPECT_EQ((std::vector<double>{x.px, x.py, x.bai, x.ang}), (std::vector<double>{y.px, y.py, y.bai, y.ang}))
          << where;
      EXPECT_EQ(x.cod, y.cod) << where;
      break;
    }
    case jw::kEntDim: {
      const auto &x = a.EntDim[ea.no], &y = b.EntDim[eb.no];
      // A dimension is compared by the parts it is sent from: group and layer from its own
      // attributes, the pen from its line's, the lettering from its text's. ExpectAttr on one set
      // would compare values that are not sent.
      EXPECT_EQ(x.att.LGrp, y.att.LGrp) << where;
      EXPECT_EQ(x.att.Lay, y.att.Lay) << where;
      // The marks of both sets go out as one series, so only their union can be compared. Marks 2
      // and 4 on separate parts equal 6 on a single one.
      EXPECT_EQ(x.att.Attr | x.lin.att.Attr, y.att.Attr | y.lin.att.Attr) << where;
      EXPECT_EQ(x.lin.att.Col, y.lin.att.Col) << where;
      EXPECT_EQ(x.lin.att.Ltp, y.lin.att.Ltp) << where;
      if (widths) {
        EXPECT_EQ(x.lin.att.Wid, y.lin.att.Wid) << where;
      }
      EXPECT_EQ((std::vector<double>{x.lin.x1, x.lin.y1, x.lin.x2, x.lin.y2}),
                (std::vector<double>{y.lin.x1, y.lin.y1, y.lin.x2, y.lin.y2}))
          << where;
      ExpectText(x.txt, y.txt, where);
      break;
    }
    case jw::kEntSld2: {
      const auto &x = a.EntSld2[ea.no], &y = b.EntSld2[eb.no];
      // The two-point solid sends its width, unlike the three- and four-point ones below.
      ExpectAttr(x.att, y.att, solidWid, where);
      ExpectSolidColour(x, y, where);
      EXPECT_EQ((std::vector<double>{x.x1, x.y1, x.x2, x.y2}), (std::vector<double>{y.x1, y.y1, y.x2, y.y2}))
          << where;
      break;
    }
    case jw::kEntSld3: {
      const auto &x = a.EntSld3[ea.no], &y = b.EntSld3[eb.no];
      ExpectAttr(x.att, y.att, solid, where);
      ExpectSolidColour(x, y, where);
      EXPECT_EQ((std::vector<double>{x.x1, x.y1, x.x2, x.y2, x.x3, x.y3}),
                (std::vector<double>{y.x1, y.y1, y.x2, y.y2, y.x3, y.y3}))
          << where;
      break;
    }
    case jw::kEntSld4: {
      const auto &x = a.EntSld4[ea.no], &y = b.EntSld4[eb.no];
      ExpectAttr(x.att, y.att, solid, where);
      ExpectSolidColour(x, y, where);
      EXPECT_EQ((std::vector<double>{x.x1, x.y1, x.x2, x.y2, x.x3, x.y3, x.x4, x.y4}),
                (std::vector<double>{y.x1, y.y1, y.x2, y.y2, y.x3, y.y3, y.x4, y.y4}))
          << where;
      break;
    }
    case jw::kEntSldC:
    case jw::kEntSldE: {
      const bool e = ea.yn == jw::kEntSldE;
      // The condition evaluates just the chosen store, which matters because ea.no may be past the
      // end of the other one.
      const auto& x = e ? a.EntSldE[ea.no] : a.EntSldC[ea.no];
      const auto& y = e ? b.EntSldE[eb.no] : b.EntSldC[eb.no];
      // Of these two kinds only the second one sends a width.
      ExpectAttr(x.att, y.att, e ? solidWid : solid, where);
      ExpectSolidColour(x, y, where);
      EXPECT_EQ((std::vector<double>{x.cx, x.cy, x.cr, x.he, x.ka, x.sa, x.da}),
                (std::vector<double>{y.cx, y.cy, y.cr, y.he, y.ka, y.sa, y.da}))
          << where;
      EXPECT_EQ(x.fl, y.fl) << where;
      break;
    }
    case jw::kEntSldO:
    case jw::kEntSldG: {
      const bool o = ea.yn == jw::kEntSldO;
      const auto& x = o ? a.EntSldO[ea.no] : a.EntSldG[ea.no];
      const auto& y = o ? b.EntSldO[eb.no] : b.EntSldG[eb.no];
      // Neither kind of ring sends a width, so one flag set serves both.
      ExpectAttr(x.att, y.att, solid, where);
      ExpectSolidColour(x, y, where);
      EXPECT_EQ((std::vector<double>{x.cx, x.cy, x.cr, x.he, x.ka, x.sa, x.da, x.ri}),
                (std::vector<double>{y.cx, y.cy, y.cr, y.he, y.ka, y.sa, y.da, y.ri}))
          << where;
      break;
    }
    // Blocks would end here too, but Carriable has removed them before the comparison.
    default: FAIL() << where << ": unexpected kind " << ea.yn;
  }
}

// Gives 0 for anything that is not a line, so callers can treat such entities as belonging to no
// curve.
int32_t CurveOf(const TJGdata& g, TJwwEntNo en) { return en.yn == jw::kEntLine ? g.EntLine[en.no].CrvNo : 0; }

// The entities the answer can carry (no blocks), in the order given.
std::vector<TJwwEntNo> Carriable(const TJGdata& g, bool curvesLast) {
  // With curvesLast the result copies the order in which S_EntAllp sends. Stored as line of curve
  // 2, circle, line of curve 1, line of curve 2, the entities come out as the circle, the line of
  // curve 1, then both lines of curve 2.
  std::vector<TJwwEntNo> out;
  std::map<int32_t, std::vector<TJwwEntNo>> curves;
  for (int32_t i = 0; i < g.EntN; ++i) {
    const TJwwEntNo en = g.EntNo[i];
    if (en.yn == jw::kEntBlk) continue;
    if (curvesLast && CurveOf(g, en) > 0)
      curves[CurveOf(g, en)].push_back(en);
    else
      out.push_back(en);
  }
  // The map runs through the curve numbers in rising order, and within a curve the lines keep
  // their stored order.
  for (const auto& [crv, lines] : curves) out.insert(out.end(), lines.begin(), lines.end());
  return out;
}

void RoundTrip(const char* fixture, bool polylines) {
  TJGdata first;
  Load(first, fixture);
  // Without a block in the fixture, the later check that none came back would prove nothing.
  ASSERT_GT(first.EntBlkN, 0) << "the fixture should hold a block";
  ASSERT_GT(first.EntLineN, 0);
  if (polylines)
    first.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  else
    first.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::string answer = first.AnswerBytes();
  ASSERT_EQ(answer.substr(0, 3), "\xEF\xBB\xBF") << "a UTF-8 file is answered in UTF-8";

  TJGdata second;
  // The answer is read as if it were a host file. No S_Init follows, since this store is only
  // compared and not sent.
  EXPECT_EQ(second.LoadTempBytes(answer), jw::ReadStatus::Ok);
  EXPECT_EQ(second.Zusun, first.Zusun);
  EXPECT_EQ(second.EntBlkN, 0);

  // Only the first list is rearranged. The second keeps the order in which the answer was read, so
  // the loop also checks the order of sending.
  const std::vector<TJwwEntNo> a = Carriable(first, polylines);
  const std::vector<TJwwEntNo> b = Carriable(second, false);
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(a.size(), b.size());
  // Maps each curve number of the first store to the number it got in the second.
  std::map<int32_t, int32_t> curveMap;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string where = std::string(fixture) + (polylines ? " with polylines" : "") + ", entity " +
                              std::to_string(i);
    ExpectSame(first, a[i], second, b[i], first.WidF, where);
    if (a[i].yn != jw::kEntLine) continue;
    const int32_t ca = CurveOf(first, a[i]), cb = CurveOf(second, b[i]);
    if (!polylines) {
      EXPECT_EQ(cb, 0) << where << ": lines sent singly";
    } else if (ca <= 0) {
      EXPECT_LE(cb, 0) << where;
    } else {
      // Numbers may close up where a curve had no line; grouping must hold.
      const auto [it, fresh] = curveMap.emplace(ca, cb);
      // emplace keeps the first pair, so later lines of a curve are held against it. If curve 5
      // first came back as 2, a further line of curve 5 numbered 3 fails.
      EXPECT_EQ(it->second, cb) << where;
      EXPECT_GT(cb, 0) << where;
    }
  }
}

TEST(StoreRoundTrip, EntAllKeepsEveryEntityInOrder) { RoundTrip("roundtrip.txt", false); }

TEST(StoreRoundTrip, EntAllpKeepsCurvesTogether) {
  RoundTrip("roundtrip.txt", true);
  // Run only with polylines, as this fixture is there for the grouping of curves.
  RoundTrip("curves.txt", true);
}

TEST(StoreRoundTrip, SecondRoundTripIsAFixedPoint) {
  // Once sent back, an answer re-sent gives the same bytes again.
  TJGdata first;
  Load(first, "roundtrip.txt");
  first.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::string once = first.AnswerBytes();
  TJGdata second;
  EXPECT_EQ(second.LoadTempBytes(once), jw::ReadStatus::Ok);
  // A store that was loaded from bytes needs S_Init before it is sent, just as Load does for a
  // file.
  second.S_Init();
  second.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  TJGdata third;
  EXPECT_EQ(third.LoadTempBytes(second.AnswerBytes()), jw::ReadStatus::Ok);
  third.S_Init();
  third.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // The second and third answers are compared, not the first: that one comes from the host file
  // with all it holds, the later ones from answers alone.
  EXPECT_EQ(third.AnswerBytes(), second.AnswerBytes());
}

}  // namespace
