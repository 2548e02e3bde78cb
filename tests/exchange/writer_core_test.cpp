// The exchange object's core: initial values, lifecycle, the command buffer
// and the answer file (joining rule, encodings, failing writes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include "jw/JwwGaibu.h"
#include "jw/MyFunc.h"
#include "writer_support.h"

namespace fs = std::filesystem;
using jw::TJGdata;
using jwtest::ReadBytes;
using jwtest::U16;
using jwtest::WriteBytes;
using writer_test::FileLines;
using writer_test::Lines;

namespace {

const char16_t kDefaultFont[] = u"<ＭＳ ゴシック>";

// Every force-write flag set and every attribute the writer compares with at
// its starting value, so that the first command of each kind is written.
void ExpectWritingStateRearmed(const jw::TJwwWorkState& w) {
  // The flags are tested together, so a failure here does not tell which one was left unarmed.
  EXPECT_TRUE(w.FlgLGrp && w.FlgLay && w.FlgCol && w.FlgLtp && w.FlgWid && w.FlgMjs && w.FlgMbs && w.FlgFont &&
              w.FlgPCol && w.FlgSCol);
  EXPECT_EQ(w.LGrp, 0);
  EXPECT_EQ(w.Lay, 0);
  EXPECT_EQ(w.Col, 1);
  EXPECT_EQ(w.Ltp, 1);
  EXPECT_EQ(w.Wid, 0);
  EXPECT_EQ(w.Mjs, 1);
  EXPECT_EQ(w.MjsW, 2.0);
  EXPECT_EQ(w.MjsH, 2.0);
  EXPECT_EQ(w.MjsD, 0.0);
  EXPECT_EQ(w.MjsC, 1);
  EXPECT_EQ(w.Mbs, 0);
  EXPECT_EQ(w.Font, kDefaultFont);
  EXPECT_EQ(w.PtCol, 1);
  EXPECT_EQ(w.SlCol, 0);
}

// The initial state as a whole is the golden dump of the public-field table
// (tests/jwcx/fields_test.cpp).

TEST(WriterCore, S_InitRearmsWritingStateAndKeepsTheRest) {
  TJGdata g;
  // Without announced widths S_Wid(9) below would be ignored, and the width would never leave its
  // starting value.
  g.WidF = true;
  g.CurLGrp = 3, g.CurCol = 6;
  // The attribute and the line belong to the store side, which S_Init must leave untouched.
  g.A_Attr(5);
  g.A_Line(0, 0, 1, 1);
  // Every value here differs from its starting value, so an attribute that S_Init forgets to reset
  // is noticed.
  g.S_LGrp(2), g.S_Lay(4), g.S_Col(7, 0), g.S_Ltp(2, 0), g.S_Wid(9), g.S_Mjs(0, 5, 6, 7, 8, 0), g.S_Mbs(3);
  g.S_Font(u"f"), g.S_PCol(4, 0), g.S_SCol(99);
  // Taken before S_Init, because commands already in the buffer must stay there.
  const int32_t lines = g.t_MemN;
  g.S_Init();
  const jw::TJwwWorkState w = g.WorkState();
  ExpectWritingStateRearmed(w);
  EXPECT_EQ(w.Attr, 5);
  EXPECT_EQ(g.CurLGrp, 3);
  EXPECT_EQ(g.CurCol, 6);
  EXPECT_EQ(g.EntLineN, 1);
  EXPECT_EQ(g.t_MemN, lines);
}

TEST(WriterCore, BufferGrowsInBlocksAndKeepsOrder) {
  TJGdata g;
  // Runs to 1000 inclusive: entry 1000 is the first one that does not fit into the first block of
  // 1000.
  for (int i = 0; i <= 1000; ++i) {
    g.SendMem(jw::IntToText(i));
    // A block that is exactly full must not grow yet; the next entry causes that.
    if (i == 999) {
      EXPECT_EQ(g.t_Mem.Length(), 1000);
    }
  }
  EXPECT_EQ(g.t_MemN, 1001);
  EXPECT_EQ(g.t_Mem.Length(), 2000);
  const Lines lines = FileLines(g);
  ASSERT_EQ(lines.size(), 1001u);
  // Checks all entries, so one lost or moved while the buffer grew would be found.
  for (std::size_t i = 0; i <= 1000; ++i) ASSERT_EQ(lines[i], std::to_string(i));
}

TEST(WriterCore, EntityOrderListGrowsInBlocks) {
  TJGdata g;
  // The end point carries the index plus 1, so entry 1000 can be recognised by x2 = 1001.
  for (int i = 0; i < 1001; ++i) g.A_Line(0, 0, i + 1, 0);
  EXPECT_EQ(g.EntN, 1001);
  EXPECT_EQ(g.EntNo.Length(), 2000);
  // An entry of the order list holds the kind and the position in that kind's own array, which is
  // how EntNo[1000] leads to EntLine[1000].
  EXPECT_EQ(g.EntNo[1000].yn, jw::kEntLine);
  EXPECT_EQ(g.EntNo[1000].no, 1000);
  EXPECT_EQ(g.EntLine[1000].x2, 1001.0);
}

// After DataFree the counts stay while the storage is gone; appending then is
// a caller error, but must not write outside the arrays (run under ASan).
TEST(WriterCore, AppendsAfterDataFreeStayInsideTheArrays) {
  TJGdata g;
  for (int i = 0; i < 5; ++i) g.SendMem(u"x");
  // Leaves one pending segment, so that t_PLineN is 1 when its storage is freed.
  g.S_PLineSet(0, 0, 1, 0);
  g.A_Line(0, 0, 1, 0);
  g.DataFree();
  EXPECT_EQ(g.t_MemN, 5);
  EXPECT_EQ(g.t_Mem.Length(), 0);
  EXPECT_EQ(g.LayStat.Length(), 0);
  EXPECT_EQ(g.IPoints.Length(), 0);
  EXPECT_EQ(g.t_PLineN, 1);
  EXPECT_EQ(g.t_PLine.Length(), 0);

  // The count still says 1 but the array is empty, so S_PLine must go by the storage as well.
  g.S_PLine();
  EXPECT_EQ(g.t_MemN, 5);  // nothing left to write
  EXPECT_EQ(g.AnswerBytes(), "hq\r\n");
  // The count of 5 is kept, so this entry lands at index 5 and the empty buffer has to grow far
  // enough to hold it.
  g.SendMem(u"lc3");
  ASSERT_GE(g.t_Mem.Length(), g.t_MemN);
  EXPECT_EQ(g.t_Mem[g.t_MemN - 1], u"lc3");
  // Its output is not examined; the call is here to append through another path while the counts
  // and the storage disagree.
  g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
  g.S_PLineSet(1, 1, 2, 2);
  ASSERT_GE(g.t_PLine.Length(), g.t_PLineN);
  EXPECT_EQ(g.t_PLine[g.t_PLineN - 1].x2, 2.0);
  g.A_Line(0, 0, 2, 0);
  ASSERT_GE(g.EntNo.Length(), g.EntN);
  ASSERT_GE(g.EntLine.Length(), g.EntLineN);
  EXPECT_EQ(g.EntLine[g.EntLineN - 1].x2, 2.0);
  EXPECT_EQ(g.AnswerBytes().substr(0, 2), "\r\n");  // the freed entries are gone, empty

  // Starts over with a count of 0; otherwise the old empty entries would precede lc1 as blank
  // lines.
  g.DataInit();
  g.SendMem(u"lc1");
  EXPECT_EQ(g.AnswerBytes(), "lc1\r\n");
}

TEST(WriterCore, AnswerBytes) {
  struct Row {
    const char* name;
    std::vector<std::u16string> entries;
    bool utf8;
    std::string bytes;
  };
  // An entry ending in a quote takes the next entry onto its line, and that second entry's own
  // ending is then ignored: a" b" c gives a"b" and c on two lines. With nothing after it, the
  // quoted entry ends its line alone. Only UTF-8 answers begin with a byte-order mark, and an
  // empty buffer still gives hq.
  const Row rows[] = {
      {"empty, ANSI", {}, false, "hq\r\n"},
      {"empty, UTF-8", {}, true, "\xEF\xBB\xBFhq\r\n"},
      {"every line ends with CR LF", {u"lc1", u"0 0 1 0"}, false, "lc1\r\n0 0 1 0\r\n"},
      {"head joins its text", {u"ch 10 20 1 0 \"", u"abc"}, false, "ch 10 20 1 0 \"abc\r\n"},
      {"quote entry last stands alone", {u"lc1", u"x \""}, false, "lc1\r\nx \"\r\n"},
      {"joined entry is not examined", {u"a\"", u"b\"", u"c"}, false, "a\"b\"\r\nc\r\n"},
      {"empty entry is an empty line", {u"", u"lc1"}, false, "\r\nlc1\r\n"},
      {"empty entry after a quote joins", {u"a\"", u"", u"b"}, false, "a\"\r\nb\r\n"},
      {"a lone quote entry joins", {u"\"", u"t"}, false, "\"t\r\n"},
      {"Japanese in the ANSI code page",
       {u"ch 0 0 1 0 \"", u"日本"},
       false,
       "ch 0 0 1 0 \"\x93\xFA\x96\x7B\r\n"},
      {"Japanese in UTF-8",
       {u"ch 0 0 1 0 \"", u"日本"},
       true,
       "\xEF\xBB\xBF"
       "ch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
      {"full-width font and half-width kana in the ANSI code page",
       {u"cn\"$ＭＳ ゴシック", u"ｱ"},
       false,
       "cn\"$\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E\r\n\xB1\r\n"},      {"unpaired surrogates in UTF-8 are U+FFFD",
       {u"ch 0 0 1 0 \"", u"a\xD800" u"b", u"\xDC00"},
       true,
       "\xEF\xBB\xBF"
       "ch 0 0 1 0 \"a\xEF\xBF\xBD"
       "b\r\n\xEF\xBF\xBD\r\n"},
      {"unpaired surrogates in the ANSI code page are ?", {u"ch 0 0 1 0 \"", u"a\xD800" u"b"}, false,
       "ch 0 0 1 0 \"a?b\r\n"},
      {"a pair is one character", {u"\xD83D\xDE00"}, true, "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n"},
      {"ASCII only in the ANSI code page", {u"lc1", u"ch 0 0 1 0 \"", u"t"}, false, "lc1\r\nch 0 0 1 0 \"t\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    // Chooses the encoding of the answer; the entries themselves are sent the same way in both
    // cases.
    g.MojiCode = r.utf8;
    for (const auto& e : r.entries) g.SendMem(e);
    EXPECT_EQ(g.AnswerBytes(), r.bytes);
  }
}

TEST(WriterCore, StopEmptiesTheBuffer) {
  TJGdata g;
  // More than one block of 1000, so the release is tried on a buffer that has grown.
  for (int i = 0; i < 1500; ++i) g.S_Line(0, 0, 1, i);
  g.StopJwwGaibu();
  // Unlike DataFree, which keeps the count, this clears the count and the room together, so the
  // object can be used again without DataInit.
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_EQ(g.t_Mem.Length(), 0);
  EXPECT_EQ(g.AnswerBytes(), "hq\r\n");
  g.S_Line(0, 0, 1, 0);
  EXPECT_EQ(g.AnswerBytes(), "0 0 1 0\r\n");
}

// The answer file in a folder of its own.
class WriterFile : public jwtest::ScratchDirTest {
 protected:
  static void Fill(TJGdata& g) {
    g.S_LGrp(0);
    // The 100 lines alone come to 1190 bytes, well above the 512 that the failing-write test asks
    // for.
    for (int i = 0; i < 100; ++i) g.S_Line(0, 0, 100, i);
    g.S_Text(0, 0, 0, 1, 0, u"寸法");
  }
};

TEST_F(WriterFile, SaveReplacesTheWholeFileAndCanRepeat) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  // Longer than the answer, so old bytes left behind its end would show in the comparison.
  WriteBytes(target, std::string(10000, 'x'));
  TJGdata g;
  Fill(g);
  EXPECT_TRUE(g.SaveTempFile(U16(target)));
  EXPECT_EQ(ReadBytes(target), g.AnswerBytes());
  // The second save finds its own earlier result in place and must replace it just the same.
  EXPECT_TRUE(g.SaveTempFile(U16(target)));
  EXPECT_EQ(ReadBytes(target), g.AnswerBytes());
  // The target is the only entry left, so no temporary file stays in the folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(WriterFile, SaveWithEmptyBufferWritesHq) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  TJGdata g;
  // The mark is written even when hq is the whole answer.
  g.MojiCode = true;
  EXPECT_TRUE(g.SaveTempFile(U16(target)));
  EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFhq\r\n");
}

TEST_F(WriterFile, MissingFolderWritesNothing) {
  TJGdata g;
  Fill(g);
  EXPECT_FALSE(g.SaveTempFile(U16(dir_ / "missing" / "JWC_TEMP.TXT")));
  // The missing folder must not be created by the attempt either.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(WriterFile, FolderInThePlaceOfTheFileIsLeftAlone) {
  fs::create_directory(dir_ / "JWC_TEMP.TXT");
  TJGdata g;
  Fill(g);
  EXPECT_FALSE(g.SaveTempFile(U16(dir_ / "JWC_TEMP.TXT")));
  EXPECT_TRUE(fs::is_directory(dir_ / "JWC_TEMP.TXT"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// A read-only file can be neither replaced nor deleted: it stays as it was,
// and no temporary file is left beside it.
TEST_F(WriterFile, ReadOnlyTargetStaysUnchanged) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  WriteBytes(target, "hk 0\r\n");
  jwtest::MakeReadOnly(target);
  TJGdata g;
  Fill(g);
  EXPECT_FALSE(g.SaveTempFile(U16(target)));
  EXPECT_EQ(ReadBytes(target), "hk 0\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

#ifndef _WIN32
// A write that fails half-way (here: the file size limit, as with a full
// disk) must not leave the host's own input to be read back as commands.
TEST_F(WriterFile, FailedWriteDeletesTheTargetAndLeavesNoTemporary) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  WriteBytes(target, "hk 0\r\nlg0\r\n");
  TJGdata g;
  Fill(g);
  // The answer must exceed the 256-byte limit set below, or the write would succeed and prove
  // nothing.
  ASSERT_GT(g.AnswerBytes().size(), 512u);

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 256;
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write past the
  // limit returns an error that SaveTempFile can handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = g.SaveTempFile(U16(target));
  // Limit and handler are restored before the expectations, so that the small limit cannot cut off
  // files written by the test run itself.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  // Empty means that both the target and the partly written temporary file are gone, unlike the
  // read-only case, where the old content stays.
  EXPECT_TRUE(Entries().empty());
}
#endif

}  // namespace
