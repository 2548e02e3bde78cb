// Header records, layer groups and layers, the host's current attributes and
// the working attributes, indicated points.
#include <gtest/gtest.h>

#include <string>

#include "jw/JwwReader.h"
#include "reader_support.h"

using namespace reader_test;

namespace {

TEST(ReaderHeader, CurrentValuesComeFromTheFirstRecordWorkingValuesFromTheLast) {
  auto g = LoadFixture("header.txt");
  EXPECT_EQ(g->CurLGrp, 1);
  EXPECT_EQ(g->CurLay, 2);
  EXPECT_EQ(g->CurCol, 3);
  EXPECT_EQ(g->CurLtp, 4);
  EXPECT_EQ(g->CurWid, 5);
  EXPECT_EQ(g->CurMjs, 0);
  EXPECT_EQ(g->CurMjsW, 2.5);
  EXPECT_EQ(g->CurMjsH, 3.5);
  EXPECT_EQ(g->CurMjsD, 0.5);
  EXPECT_EQ(g->CurMjsC, 4);
  EXPECT_EQ(g->CurFont, u"<Font A>");  // the first font record with a name
  EXPECT_TRUE(g->WidF);

  const jw::TJwwWorkState w = g->WorkState();
  EXPECT_EQ(w.LGrp, 10);
  EXPECT_EQ(w.Lay, 15);
  EXPECT_EQ(w.Col, 10);
  EXPECT_EQ(w.SlCol, 255);
  EXPECT_EQ(w.Ltp, 2);
  EXPECT_EQ(w.Wid, 20);
  EXPECT_EQ(w.Mjs, 3);
  EXPECT_EQ(w.MjsW, 2.5);  // style 3 leaves the free style's values as they were
  EXPECT_EQ(w.MjsC, 4);
  EXPECT_EQ(w.Font, u"<Font B>");
  EXPECT_FALSE(w.FlgLGrp);
  EXPECT_FALSE(w.FlgLay);
  EXPECT_FALSE(w.FlgCol);
  EXPECT_FALSE(w.FlgLtp);
  EXPECT_FALSE(w.FlgWid);
  EXPECT_FALSE(w.FlgMjs);
  EXPECT_TRUE(w.FlgMbs);  // the reader never touches the other four
  EXPECT_TRUE(w.FlgFont);

  EXPECT_EQ(g->LGrpStat[1], 5);
  EXPECT_EQ(g->LayStat[1 * 16 + 2], 7);
  EXPECT_EQ(g->LGrpStat[10], 2);
  EXPECT_EQ(g->LayStat[10 * 16 + 15], 9);

  for (int k = 0; k < 16; ++k) EXPECT_EQ(g->LGrpScale[static_cast<std::size_t>(k)], k + 1.0);
  EXPECT_EQ(g->ZumenXsize, 420.0);
  EXPECT_EQ(g->ZumenYsize, 297.0);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(g->Mojisyu[static_cast<std::size_t>(n)].W, n);
    EXPECT_EQ(g->Mojisyu[static_cast<std::size_t>(n)].H, 3.0);  // no height record
    EXPECT_EQ(g->Mojisyu[static_cast<std::size_t>(n)].C, n);
  }
  EXPECT_EQ(g->AreaX1, -1.0);
  EXPECT_EQ(g->AreaY1, -2.0);
  EXPECT_EQ(g->AreaX2, 3.0);
  EXPECT_EQ(g->AreaY2, 4.0);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(g->RGB[static_cast<std::size_t>(k)], k);
  EXPECT_EQ(g->RGB[9], 0);
  EXPECT_TRUE(g->Zusun);
  EXPECT_EQ(g->Jikukaku, 12.5);
}

struct LayerCase {
  const char* line;
  int32_t group;   // w_LGrp after the line
  int32_t state;   // LGrpStat[group] after it
};

TEST(ReaderHeader, LayerGroupIsOneHexDigitAfterTheKey) {
  const LayerCase cases[] = {
      {"lgA 2", 10, 2}, {"lga 3", 10, 3}, {"lgG 4", 0, 4}, {"lg 5", 0, 5},
      {"lg12 6", 1, 6}, {"lgf", 15, 0}, {"lg-1 7", 0, 7}, {"lg$ 8", 0, 8},
  };
  for (const LayerCase& c : cases) {
    auto g = Load(c.line);
    EXPECT_EQ(g->WorkState().LGrp, c.group) << c.line;
    EXPECT_EQ(g->CurLGrp, c.group) << c.line;
    EXPECT_EQ(g->LGrpStat[c.group], c.state) << c.line;
  }
  // A layer's state goes to the group of the latest "lg".
  auto g = Load("ly3 1\nlg2\nly3 9\nlyZ 4\n");
  EXPECT_EQ(g->LayStat[3], 1);
  EXPECT_EQ(g->LayStat[2 * 16 + 3], 9);
  EXPECT_EQ(g->LayStat[2 * 16 + 0], 4);
  EXPECT_EQ(g->CurLay, 3);
}

TEST(ReaderHeader, ColourLineTypeWidthAndStyleRecords) {
  auto g = Load("lc10 255\nlc3 77\n");
  EXPECT_EQ(g->WorkState().Col, 3);
  EXPECT_EQ(g->WorkState().SlCol, 255);  // only colour 10 carries a solid colour
  EXPECT_EQ(g->CurCol, 10);

  g = Load("lc\nlt 5\n");  // a number in a separate field is not read
  EXPECT_EQ(g->CurCol, 0);
  EXPECT_EQ(g->CurLtp, 0);

  g = Load("cn0 2.5 2.5 0.5 4\ncn0 9\n");
  EXPECT_EQ(g->WorkState().MjsW, 2.5);
  EXPECT_EQ(g->WorkState().MjsD, 0.5);
  EXPECT_EQ(g->WorkState().MjsC, 4);

  g = Load("cn0 2.5\n");  // too few values: only the style changes
  EXPECT_EQ(g->CurMjs, 0);
  EXPECT_EQ(g->CurMjsW, 2.0);
  EXPECT_EQ(g->WorkState().MjsW, 2.0);

  g = Load("cn$\ncn$<A>\ncn$<B>\n");
  EXPECT_EQ(g->CurFont, u"<A>");
  EXPECT_EQ(g->WorkState().Font, u"<B>");
  g = Load("cn$\n");
  EXPECT_EQ(g->CurFont, u"");
  EXPECT_EQ(g->WorkState().Font, u"");

  g = Load("lw3\n");
  EXPECT_TRUE(g->WidF);
  g = Load("hk 1\n");
  EXPECT_FALSE(g->WidF);
}

TEST(ReaderHeader, NamesKeepTheirSpacesAndGoToTheLatestGroupAndLayer) {
  auto g = LoadFixture("names.txt");
  EXPECT_EQ(g->LGrpName[0], u" Ground floor ");
  EXPECT_EQ(g->LayName[0], u"walls and doors");
  EXPECT_EQ(g->LGrpName[3], u" Third");
  EXPECT_EQ(g->LayName[3 * 16 + 4], u"  quoted  name");
}

TEST(ReaderHeader, FileNameRunsToTheEndOfTheLine) {
  auto g = Load("file=C:\\a b\\c \"d\".drw\n");
  EXPECT_EQ(g->ZumenFile, u"C:\\a b\\c \"d\".drw");
  g = Load("file=\n");
  EXPECT_EQ(g->ZumenFile, u"");
}

TEST(ReaderHeader, ColourValuesFillTheTableAndNoMore) {
  std::string line = "hrgb";
  for (int k = 1; k <= 500; ++k) line.append(" ").append(std::to_string(k * 10));
  auto g = Load(line);
  for (int k = 1; k <= 356; ++k) ASSERT_EQ(g->RGB[static_cast<std::size_t>(k)], k * 10) << k;
  // Nothing past the table changed: the fields after it are still initial.
  EXPECT_EQ(g->Zusun, false);
  EXPECT_EQ(g->AreaX1, 0.0);

  g = Load("hrgb 1 2 3 4 5 6 7 8 \n");  // a trailing separator stores 0
  EXPECT_EQ(g->RGB[8], 8);
  EXPECT_EQ(g->RGB[9], 0);
}

TEST(ReaderHeader, IndicatedPointsWithSuffixesAndRange) {
  auto g = LoadFixture("indicated_points.txt");
  EXPECT_EQ(g->IPointN, 7);
  struct Expect {
    int n;
    double x, y;
    int32_t sta;
  };
  const Expect points[] = {{1, 30, 40, 0}, {2, 5, 5, 1}, {3, 0, 7.5, 2}, {4, 1, 1, 3}, {5, 2, 2, 4}, {99, -1, -2, 0}};
  for (const Expect& p : points) {
    const jw::TJwwIndPoint& ip = g->IPoints[p.n];
    EXPECT_TRUE(ip.flg) << p.n;
    EXPECT_EQ(ip.x, p.x) << p.n;
    EXPECT_EQ(ip.y, p.y) << p.n;
    EXPECT_EQ(ip.sta, p.sta) << p.n;
  }
  EXPECT_FALSE(g->IPoints[0].flg);
  EXPECT_FALSE(g->IPoints[6].flg);  // two fields only: no indicated point
}

// After DataFree every table has length 0: records that index them must
// change nothing rather than write outside (run under the sanitizers).
TEST(ReaderHeader, IndexedRecordsAfterDataFreeChangeNothing) {
  jw::TJGdata g;
  g.DataFree();
  EXPECT_EQ(g.LoadTempBytes(kBom + "lg1 5\nly2 7\nlgn name\nlyn name\nhp3 1 2\ncn3\nch 0 0 1 0 \"t\n0 0 1 1\n"),
            jw::ReadStatus::Ok);
  EXPECT_EQ(g.LGrpStat.Length(), 0);
  EXPECT_EQ(g.IPoints.Length(), 0);
  EXPECT_EQ(g.IPointN, 0);
  EXPECT_EQ(g.CurLGrp, 1);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].mw, 3.0);
  EXPECT_EQ(g.EntLineN, 1);
}

}  // namespace
