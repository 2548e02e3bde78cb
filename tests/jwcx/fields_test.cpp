// The table of public fields: a fresh object, and a used one after DataInit,
// dump exactly as the golden dump of the initial state; the script reaches
// every settable field of the table and nothing else; brief leaves out just
// what a fresh object holds as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "fields.h"
#include "json.h"
#include "script.h"
#include "support/TestSupport.h"

namespace {

using jw::TJGdata;

// JsonWriter writes to a FILE, so the dump takes the way through a scratch file and comes back as
// bytes. If the file cannot be opened, the test is marked as failed and the text is empty.
std::string DumpText(const TJGdata& g, bool brief = false) {
  const jwtest::ScratchDir dir;
  const std::filesystem::path file = dir / "dump.json";
  // Binary mode keeps line ends as they are written, since the result is compared byte for byte
  // with the golden file.
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot write " << file.string();
    return {};
  }
  jwcx::JsonWriter j(f);
  jwcx::Dump(j, g, brief);
  EXPECT_TRUE(j.Finish());
  // Closing flushes what is still buffered; reading the file before this could give a cut dump.
  std::fclose(f);
  return jwtest::ReadBytes(file);
}

// Every entity array, the order list, the buffer and the polyline: no room.
void ExpectNoStorage(const TJGdata& g) {
  // Length is the room of an array and not its count of entities, so an array that keeps its
  // storage after its count went to 0 is caught here.
  for (const int32_t length :
       {g.EntNo.Length(), g.EntLine.Length(), g.EntCirc.Length(), g.EntArc.Length(), g.EntText.Length(),
        g.EntPnt.Length(), g.EntMark.Length(), g.EntDim.Length(), g.EntBlk.Length(), g.EntSld2.Length(),
        g.EntSld3.Length(), g.EntSld4.Length(), g.EntSldC.Length(), g.EntSldE.Length(), g.EntSldO.Length(),
        g.EntSldG.Length(), g.t_Mem.Length(), g.t_PLine.Length()})
    EXPECT_EQ(length, 0);
}

TEST(PublicFields, FreshObjectDumpsAsTheGoldenInitialState) {
  const TJGdata g;
  EXPECT_EQ(DumpText(g), jwtest::FixtureBytes("jwcx/fresh.json"));
  ExpectNoStorage(g);
}

TEST(PublicFields, DataInitResetsAUsedObjectToTheGoldenStateExceptColourValues) {
  TJGdata g;
  // One entity of every kind, as the host sends them.
  ASSERT_EQ(g.LoadTempBytes(
      "0 0 1 1\nci 0 0 5\nci 0 0 5 0 90 1 0\nch 0 0 1 0 \"t\npt 1 2\npt 1 2 2 45 7\nmsg\n0 0 3 4\n"
      "cs 1 2 1 0 \"5\nBL 10 20 \"door\nsl 0 0 1 0\nsl 0 0 1 0 1 1\nsl 0 0 1 0 1 1 0 1\n"
      "sc 1 2 3 4 5 6 7 8\nse 1 2 3 4 5 6 7 9\nso 1 2 3 4 5 6 7 0.5\nsg 1 2 3 4 5 6 7 0.75\n"
      "lgn walls\nly5 3\nhp3 1 2\nhs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\nhcc 1 1 1 1 1 1 1 1 1 1\nlw3\nbz\n"),
            jw::ReadStatus::Ok);
  // Proves that the input really gave one entity of each kind. Without it a kind that was never
  // filled would pass the reset check for nothing.
  for (const int32_t n : {g.EntLineN, g.EntCircN, g.EntArcN, g.EntTextN, g.EntPntN, g.EntMarkN, g.EntDimN, g.EntBlkN,
                          g.EntSld2N, g.EntSld3N, g.EntSld4N, g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN})
    ASSERT_GT(n, 0);
  // From here to S_Font the fields are changed directly and through the A_, S_ and SendMem calls,
  // so that state which no loaded record touches is dirty as well.
  g.MojiCode = true, g.Jikukaku = 30, g.ZumenXsize = 420, g.AreaX1 = 5, g.CurCol = 7;
  g.EntSunLine.y1 = 8, g.EntSunLine.att.Wid = 2;
  g.ZumenFile = u"a.drw";
  g.CurFont = u"x";
  g.RGB[5] = 0x123456;
  g.aCol = 9;
  g.A_Attr(3);
  g.A_Line(0, 0, 1, 1);
  g.SendMem(u"lc1");
  g.S_PLineSet(0, 0, 1, 0);
  g.S_LGrp(4), g.S_Font(u"f");
  ASSERT_NE(DumpText(g), jwtest::FixtureBytes("jwcx/fresh.json"));
  g.DataInit();
  // Colour values survive DataInit. The changed one is then set to 0 by hand, so that all the rest
  // can be compared with the golden state.
  EXPECT_EQ(g.RGB[5], 0x123456);
  g.RGB[5] = 0;
  EXPECT_EQ(DumpText(g), jwtest::FixtureBytes("jwcx/fresh.json"));
  ExpectNoStorage(g);
}

TEST(PublicFields, ScriptSetReachesTheSettableFieldsOfTheTable) {
  std::set<std::string> set;
  // A command such as "set CurFont" gives the field name after its first four characters.
  for (const jwcx::ScriptSignature& s : jwcx::ScriptSignatures())
    if (s.name.starts_with("set ")) set.insert(s.name.substr(4));
  std::set<std::string> settable;
  for (const jwcx::PublicField& f : jwcx::PublicFields()) {
    if (f.settable) {
      EXPECT_NE(f.kind, 0) << f.name << ": only scalars are set";
      settable.insert(f.name);
    }
  }
  // Equal sets work both ways: a settable field without a command fails, and so does a command for
  // a field that is not settable.
  EXPECT_EQ(set, settable);
  EXPECT_TRUE(settable.contains("CurFont") && settable.contains("WidF"));
  EXPECT_FALSE(settable.contains("EntN")) << "a count is never set alone";
}

TEST(PublicFields, BriefLeavesOutOnlyDefaults) {
  const TJGdata fresh;
  EXPECT_EQ(DumpText(fresh, true), "{\n}\n");
  TJGdata g;
  // The values of hrgb count from index 1, so the 7 in second place becomes RGB[2]. The zeros
  // around it equal the defaults and must not show.
  EXPECT_EQ(g.LoadTempBytes("lgn walls\nhp3 1 2\nhrgb 0 7 0 0 0 0 0 0\nci 0 0 5\n"), jw::ReadStatus::Ok);
  const std::string brief = DumpText(g, true);
  for (const char* kept : {"\"LGrpName\":{\"0\":\" walls\"}", "\"IPoints\":{\"3\":{\"flg\":true,\"x\":1,\"y\":2,\"sta\":0}}",
                           "\"RGB\":{\"2\":7}", "\"EntCirc\":[", "\"IPointN\":1"})
    EXPECT_NE(brief.find(kept), std::string::npos) << kept << " in\n" << brief;
  for (const char* left : {"\"LayName\"", "\"EntLine\"", "\"Mojisyu\"", "\"ZumenXsize\"", "\"MojiCode\""})
    EXPECT_EQ(brief.find(left), std::string::npos) << left << " in\n" << brief;
}

}  // namespace
