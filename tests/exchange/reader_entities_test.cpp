// Entity records: curves and dimensions across their states, attribute bits
// and stamps, texts and their styles, points, marks, blocks and solids.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jw/JwwReader.h"
#include "reader_support.h"

using namespace reader_test;

namespace {

std::vector<int32_t> Kinds(const jw::TJGdata& g) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < g.EntN; ++i) out.push_back(g.EntNo[i].yn);
  return out;
}

TEST(ReaderEntities, CurvesAndDimensionsAcrossTheirStates) {
  auto g = LoadFixture("curves_dims.txt");
  ASSERT_EQ(g->EntLineN, 8);
  const int32_t curves[] = {1, 1, 1, 0, 2, 3, 0, 0};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(g->EntLine[i].CrvNo, curves[i]) << i;
  EXPECT_EQ(g->EntLine[7].x2, 9.0);  // the line after "#" is stored, the one before is not

  ASSERT_EQ(g->EntDimN, 2);
  const jw::TJwwEntDim& d = g->EntDim[0];
  EXPECT_EQ(d.lin.x1, 0.0);
  EXPECT_EQ(d.lin.x2, 100.0);
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.st, u"100");
  EXPECT_EQ(d.txt.x1, 50.0);
  // A dimension closed without a line takes the last pending one: the line
  // that a plain text left behind.
  EXPECT_EQ(g->EntDim[1].lin.x2, 7.0);
  EXPECT_EQ(g->EntDim[1].txt.st, u"no line");

  ASSERT_EQ(g->EntTextN, 1);
  EXPECT_EQ(g->EntText[0].st, u"plain");
  EXPECT_EQ(Kinds(*g), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 7, 4, 7, 1}));
  for (int32_t i = 0; i < g->EntN; ++i) {
    const int32_t kind = g->EntNo[i].yn;
    int32_t before = 0;
    for (int32_t j = 0; j < i; ++j) before += g->EntNo[j].yn == kind;
    EXPECT_EQ(g->EntNo[i].no, before) << i;
  }
  const jw::TJwwWorkState w = g->WorkState();
  EXPECT_EQ(w.CrvNo, 4);
  EXPECT_FALSE(w.CrvFl);
  EXPECT_FALSE(w.DimFl);
}

TEST(ReaderEntities, AttributeBitsAndStampsApplyToTheNextEntityOnly) {
  auto g = LoadFixture("attr_stamp.txt");
  ASSERT_EQ(g->EntCircN, 2);
  EXPECT_EQ(g->EntCirc[0].att.Attr, 5);
  EXPECT_EQ(g->EntCirc[0].att.IPNo, 3);
  EXPECT_EQ(g->EntCirc[1].att.Attr, 0);
  EXPECT_EQ(g->EntCirc[1].att.IPNo, 0);
  ASSERT_EQ(g->EntLineN, 2);
  EXPECT_EQ(g->EntLine[0].att.Attr, 2);
  EXPECT_EQ(g->EntLine[0].att.IPNo, 12);
  EXPECT_EQ(g->EntLine[1].att.Attr, 0);
  EXPECT_EQ(g->EntLine[1].CrvNo, 1);
  ASSERT_EQ(g->EntDimN, 1);
  EXPECT_EQ(g->EntDim[0].lin.att.Attr, 16);  // the pending line took them
  EXPECT_EQ(g->EntDim[0].lin.att.IPNo, 7);
  EXPECT_EQ(g->EntDim[0].att.Attr, 0);
  ASSERT_EQ(g->EntPntN, 1);
  EXPECT_EQ(g->EntPnt[0].att.IPNo, 0);  // "-" is no suffix of hhp: hhp2- reads 0
}

TEST(ReaderEntities, TextsTakeTheirStylesSizesAndColour) {
  auto g = LoadFixture("text_styles.txt");
  ASSERT_EQ(g->EntTextN, 5);
  struct Expect {
    int32_t no, cc, cn;
    double mw, mh, md;
    int32_t col;
    const char16_t* st;
  };
  const Expect texts[] = {
      {0, 4, 3, 3, 13, 0.3, 3, u"styled"},     // style 3 of the table, not the colour of lc7
      {1, 4, 0, 2.5, 3.5, 0.5, 6, u"free"},    // free style
      {9, 4, 12, 2.5, 3.5, 0.5, 6, u"beyond"}, // a style past 10 uses the free values
      {8, 4, 0, 2.5, 3.5, 0.5, 6, u"short free"},
      {7, 0, 0, 2.5, 3.5, 0.5, 6, u"bad base"},  // cc9 is out of range: 0
  };
  for (int32_t i = 0; i < 5; ++i) {
    const jw::TJwwEntText& t = g->EntText[i];
    const Expect& e = texts[i];
    EXPECT_EQ(t.no, e.no) << i;
    EXPECT_EQ(t.cc, e.cc) << i;
    EXPECT_EQ(t.cn, e.cn) << i;
    EXPECT_EQ(t.mw, e.mw) << i;
    EXPECT_EQ(t.mh, e.mh) << i;
    EXPECT_EQ(t.md, e.md) << i;
    EXPECT_EQ(t.att.Col, e.col) << i;
    EXPECT_EQ(t.st, e.st) << i;
    EXPECT_EQ(t.fo, U("<ＭＳ 明朝>")) << i;
  }
}

TEST(ReaderEntities, CirclesArcsPointsMarksAndBlocks) {
  auto g = Load("pn4\nlc9\nlt3\nlw2\nlg5\nly6\n"
                "ci 1 2 5\nci 1 2 5 10 90 0.5 30\npt 1 2\npt 3 4 2 45 7\nBL 10 20 \"door 1\n"
                "pt 1 2 3\n");
  ASSERT_EQ(g->EntCircN, 1);
  EXPECT_EQ(g->EntCirc[0].cr, 5.0);
  const jw::TJwwEntAttr& a = g->EntCirc[0].att;
  EXPECT_EQ(a.Col, 9);
  EXPECT_EQ(a.Ltp, 3);
  EXPECT_EQ(a.Wid, 2);
  EXPECT_EQ(a.LGrp, 5);
  EXPECT_EQ(a.Lay, 6);
  ASSERT_EQ(g->EntArcN, 1);
  const jw::TJwwEntArc& arc = g->EntArc[0];
  EXPECT_EQ(arc.sa, 10.0);
  EXPECT_EQ(arc.ea, 90.0);
  EXPECT_EQ(arc.he, 0.5);
  EXPECT_EQ(arc.ka, 30.0);
  ASSERT_EQ(g->EntPntN, 1);
  EXPECT_EQ(g->EntPnt[0].att.Col, 4);  // the point colour, not the working colour
  EXPECT_EQ(g->EntPnt[0].py, 2.0);
  ASSERT_EQ(g->EntMarkN, 1);
  EXPECT_EQ(g->EntMark[0].att.Col, 4);
  EXPECT_EQ(g->EntMark[0].bai, 2.0);
  EXPECT_EQ(g->EntMark[0].ang, 45.0);
  EXPECT_EQ(g->EntMark[0].cod, 7);
  ASSERT_EQ(g->EntBlkN, 1);
  EXPECT_EQ(g->EntBlk[0].nam, u"door 1");
  EXPECT_EQ(g->EntBlk[0].px, 10.0);
  // "pt 1 2 3" is a line from (0, 1) to (2, 3).
  ASSERT_EQ(g->EntLineN, 1);
  EXPECT_EQ(g->EntLine[0].x1, 0.0);
  EXPECT_EQ(g->EntLine[0].y1, 1.0);
  EXPECT_EQ(g->EntLine[0].y2, 3.0);
}

struct SolidCase {
  const char* line;
  int32_t kind;
  std::vector<double> points;  // x1, y1, x2, y2, ... as stored
};

// Each reduction rule, in its order, and the reader's own tolerance.
const SolidCase kSolidCases[] = {
    {"sl 1 2 3 4", jw::kEntSld2, {1, 2, 3, 4}},
    {"sl 0 0 1 0 1 1", jw::kEntSld3, {0, 0, 1, 0, 1, 1}},
    {"sl 0 0 0 0 1 1", jw::kEntSld2, {0, 0, 1, 1}},          // P1 = P2
    {"sl 0 0 1 1 1 1", jw::kEntSld2, {0, 0, 1, 1}},          // P2 = P3
    {"sl 5 5 5 5 5 5 7 7", jw::kEntSld2, {5, 5, 7, 7}},      // rule 1
    {"sl 0 0 5 5 5 5 5 5", jw::kEntSld2, {0, 0, 5, 5}},      // rule 2
    {"sl 0 0 0 0 1 1 1 1", jw::kEntSld2, {0, 0, 1, 1}},      // rule 3
    {"sl 0 0 1 0 1 0 0 0", jw::kEntSld3, {0, 0, 1, 0, 1, 0}},  // rule 4 (P4 = P1)
    {"sl 0 0 1 0 2 2 1 0", jw::kEntSld3, {0, 0, 1, 0, 2, 2}},  // rule 4 (P4 = P2)
    {"sl 0 0 1 0 0 0 3 3", jw::kEntSld3, {0, 0, 1, 0, 3, 3}},  // rule 5 (P3 = P1)
    {"sl 0 0 0 0 2 2 3 3", jw::kEntSld3, {0, 0, 2, 2, 3, 3}},  // rule 6
    {"sl 0 0 1 0 1 1 0 1", jw::kEntSld4, {0, 0, 1, 0, 1, 1, 0, 1}},
    {"sl 0 0 1 0 1 1 1e-13 0", jw::kEntSld3, {0, 0, 1, 0, 1, 1}},
    {"sl 0 0 1 0 1 1 1e-12 0", jw::kEntSld3, {0, 0, 1, 0, 1, 1}},
    {"sl 0 0 1 0 1 1 1e-11 0", jw::kEntSld4, {0, 0, 1, 0, 1, 1, 1e-11, 0}},
    {"sl 0 0 1 0 1 1 0 1 9 9", jw::kEntSld4, {0, 0, 1, 0, 1, 1, 0, 1}},  // extra fields ignored
};

std::vector<double> StoredPoints(const jw::TJGdata& g, int32_t kind) {
  switch (kind) {
    case jw::kEntSld2: {
      const auto& e = g.EntSld2[0];
      return {e.x1, e.y1, e.x2, e.y2};
    }
    case jw::kEntSld3: {
      const auto& e = g.EntSld3[0];
      return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
    }
    default: {
      const auto& e = g.EntSld4[0];
      return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
    }
  }
}

TEST(ReaderEntities, SolidReductionRules) {
  for (const SolidCase& c : kSolidCases) {
    auto g = Load(std::string("lc10 4242\n") + c.line);
    ASSERT_EQ(g->EntN, 1) << c.line;
    EXPECT_EQ(g->EntNo[0].yn, c.kind) << c.line;
    EXPECT_EQ(StoredPoints(*g, c.kind), c.points) << c.line;
    const int32_t color = c.kind == jw::kEntSld2 ? g->EntSld2[0].Color
                          : c.kind == jw::kEntSld3 ? g->EntSld3[0].Color
                                                   : g->EntSld4[0].Color;
    EXPECT_EQ(color, 4242) << c.line;
  }
}

TEST(ReaderEntities, RoundSolidsKeepTheirValuesInOrder) {
  auto g = Load("lc10 77\nsc 1 2 3 4 5 6 7 8\nse 1 2 3 4 5 6 7 9\nso 1 2 3 4 5 6 7 8.5\nsg 1 2 3 4 5 6 7 9.5\n");
  ASSERT_EQ(g->EntSldCN, 1);
  ASSERT_EQ(g->EntSldEN, 1);
  ASSERT_EQ(g->EntSldON, 1);
  ASSERT_EQ(g->EntSldGN, 1);
  const jw::TJwwEntSldC& c = g->EntSldC[0];
  EXPECT_EQ(std::vector<double>({c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da}),
            std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(c.fl, 8);
  EXPECT_EQ(c.Color, 77);
  EXPECT_EQ(g->EntSldE[0].fl, 9);
  EXPECT_EQ(g->EntSldO[0].ri, 8.5);
  EXPECT_EQ(g->EntSldG[0].ri, 9.5);
  EXPECT_EQ(Kinds(*g), (std::vector<int32_t>{12, 13, 14, 15}));
}

TEST(ReaderEntities, ArraysGrowInBlocksOfAThousand) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "0 0 1 1\n";
  auto g = Load(text);
  EXPECT_EQ(g->EntLine.Length(), 1000);
  EXPECT_EQ(g->EntNo.Length(), 1000);
  g = Load(text + "ci 0 0 1\n");
  EXPECT_EQ(g->EntLine.Length(), 1000);
  EXPECT_EQ(g->EntNo.Length(), 2000);  // the 1001st entity of any kind
  g = Load(text + "5 5 6 6\n");
  EXPECT_EQ(g->EntLine.Length(), 2000);
  EXPECT_EQ(g->EntLine[1000].x1, 5.0);
}

// A caller may write the public counts before a load. What the file brings is
// still stored where the order list says, so S_EntAll sends it.
TEST(ReaderEntities, EntitiesReadAfterCountsWrittenByTheCaller) {
  struct Case {
    const char* name;
    void (*spoil)(jw::TJGdata&);
    const char* file;
    std::vector<std::string> sent;  // after the attributes of the first entity sent
  };
  // Texts keep the font the reader starts with.
  const std::vector<std::string> oneCircle = {"ci 0 0 1", "ci 0 0 7"};
  const Case cases[] = {
      {"negative kind count", [](jw::TJGdata& g) { g.EntLineN = -5; }, "0 0 2 0\n", {"ci 0 0 1", "0 0 2 0"}},
      // The order list then holds nothing before the new entity.
      {"negative order-list count", [](jw::TJGdata& g) { g.EntN = -3; }, "ci 0 0 7\n", {"ci 0 0 7"}},
      {"kind count past its array", [](jw::TJGdata& g) { g.EntCircN = 5000; }, "ci 0 0 7\n", oneCircle},
      {"largest counts", [](jw::TJGdata& g) { g.EntCircN = INT32_MAX, g.EntN = INT32_MAX; }, "ci 0 0 7\n",
       oneCircle},
      {"negative text count", [](jw::TJGdata& g) { g.EntTextN = -2; }, "ch 0 0 1 0 \"t\n",
       {"ci 0 0 1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "ch 0 0 1 0 \"", "t"}},
      {"negative dimension count", [](jw::TJGdata& g) { g.EntDimN = -2; }, "msg\n0 0 3 4\ncs 0 0 1 0 \"5\n",
       {"ci 0 0 1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "msg", "0 0 3 4", "cs 0 0 1 0 \"", "5"}},
  };
  for (const Case& c : cases) {
    jw::TJGdata g;
    EXPECT_EQ(g.LoadTempBytes(kBom + "ci 0 0 1\n"), jw::ReadStatus::Ok);
    c.spoil(g);
    EXPECT_EQ(g.LoadTempBytes(kBom + c.file), jw::ReadStatus::Ok);
    ASSERT_GT(g.EntN, 0) << c.name;
    EXPECT_GE(g.EntNo[g.EntN - 1].no, 0) << c.name;
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    std::vector<std::string> sent;
    for (int32_t i = 0; i < g.t_MemN; ++i) sent.push_back(U8(g.t_Mem[i]));
    ASSERT_GE(sent.size(), 4u) << c.name;  // lg, ly, lc, lt
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 4, sent.end()), c.sent) << c.name;
  }
}

}  // namespace
