// Large files are split on a second thread while the records are read on
// the caller's: the store must come out as the one-thread load from memory
// makes it, byte for byte, whatever the encoding and wherever batches end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "exchange/JwwReaderInternal.h"
#include "jw/JwwReader.h"
#include "gen_exchange.h"
#include "jw/Platform.h"
#include "reader_support.h"
#include "support/SmallBatches.h"
#include "support/TestSupport.h"

using namespace reader_test;

namespace {

// What a load leaves: the header, the layers, the counts, every line
// record exactly, and the answer that sends every entity back singly and
// with curves as polylines.
std::string Snapshot(jw::TJGdata& g, const jw::TJwwReader& r) {
  std::string s = "lines " + std::to_string(r.LineCount()) + " encoding " +
                  std::to_string(static_cast<int>(r.Encoding())) + " moji " + std::to_string(g.MojiCode) + "\n";
  const auto num = [&](double v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
  num(g.Jikukaku);
  for (double v : g.LGrpScale) num(v);
  num(g.ZumenXsize), num(g.ZumenYsize), num(g.AreaX1), num(g.AreaY2);
  for (int32_t v : g.RGB) s += std::to_string(v) + ",";
  s += U8(g.ZumenFile) + "|" + U8(g.CurFont) + "|";
  for (int32_t i = 0; i < 16; ++i) s += U8(g.LGrpName[i]) + "," + std::to_string(g.LGrpStat[i]) + ";";
  for (int32_t i = 0; i < 256; ++i) s += U8(g.LayName[i]) + "," + std::to_string(g.LayStat[i]) + ";";
  for (int32_t i = 0; i < g.IPointN; ++i) num(g.IPoints[i].x), num(g.IPoints[i].y);
  for (int32_t n : {g.EntN, g.EntLineN, g.EntCircN, g.EntArcN, g.EntTextN, g.EntPntN, g.EntMarkN, g.EntDimN,
                    g.EntBlkN, g.EntSld2N, g.EntSld3N, g.EntSld4N, g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN})
    s += std::to_string(n) + " ";
  for (int32_t i = 0; i < g.EntN; ++i) s += std::to_string(g.EntNo[i].yn) + ":" + std::to_string(g.EntNo[i].no) + " ";
  for (int32_t i = 0; i < g.EntLineN; ++i) {
    const jw::TJwwEntLine& e = g.EntLine[i];
    for (int32_t v : {e.att.IPNo, e.att.LGrp, e.att.Lay, e.att.Col, e.att.Ltp, e.att.Wid, e.att.Attr, e.CrvNo})
      s += std::to_string(v) + ",";
    num(e.x1), num(e.y1), num(e.x2), num(e.y2);
  }
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  return s + g.AnswerBytes();
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

TEST(ReaderThreaded, LargeFilesLoadAsFromMemory) {
  // Numbers at the edges of the plainest form, read the quick way or not.
  std::string forms;
  for (const char* x : {"5.", ".5", "-0", "-0.0", "-", ".", "-.", "0", "0000000000000001", "9007199254740992",
                        "9007199254740993", "9007199254740.993", "-9999999999999.999", "-9999999999999999", "1234567890.123456", "123456789012345.6",
                        "0.00000000000001", "0.000000000000001", "1.2.3", "1e5", "+1", "-.5", "1-", "12a",
                        "\xD9\xA1", "0.1", "2.675", "-1234.5678"})
    forms += std::string(x) + " " + x + " 1 " + x + "\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"number forms", gen::ExchangeFile(110000, false) + forms + forms},
      {"UTF-8", gen::ExchangeFile(150000, false)},
      {"CP932", gen::ExchangeFile(150000, true)},
      {"polylines", gen::PolylineFile(25000, false)},
      // One key in a row with other counts is another record each time.
      {"one key, other counts",
       gen::ExchangeFile(110000, false) +
           Repeat("ci 1 2 3\r\nci 1 2 3 0 90 1 0\r\nci 4 5 6\r\npt 1 2\r\npt 1 2 3 4 5\r\npt 3 4\r\n"
                  "sl 1 2 3 4\r\nsl 1 2 3 4 5 6\r\nsl 1 2 3 4 5 6 7 8\r\n", 3000)},
      // A text far longer than a batch, between ordinary lines.
      {"long text", gen::ExchangeFile(60000, false) + "ch 1 2 3 4 \"" + std::string(700000, 'x') + "\r\n" +
                        gen::ExchangeFile(60000, false, 7).substr(3)},
      // Lines after a UTF-16 mark: decoded a piece at a time.
      {"UTF-16LE", [] {
         const std::u16string text = U(gen::ExchangeFile(60000, false).substr(3));
         std::string b = "\xFF\xFE";
         for (char16_t c : text) b += static_cast<char>(c & 0xFF), b += static_cast<char>(c >> 8);
         return b;
       }()},
  };
  const jwtest::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.bytes.size(), jw::loadSizes.threadedBytes);
    jwtest::WriteBytes(dir / "JWC_TEMP.TXT", c.bytes);

    jw::TJGdata fromMemory;
    jw::TJwwReader memory(fromMemory);
    EXPECT_EQ(memory.LoadBytes(c.bytes), jw::ReadStatus::Ok);
    ASSERT_GT(fromMemory.EntN, 50000);
    const std::string expected = Snapshot(fromMemory, memory);

    // On two threads, and on one when the second cannot be started.
    for (const bool threadFails : {false, true}) {
      SCOPED_TRACE(threadFails ? "no thread" : "two threads");
      jw::threadStartFails = threadFails;
      jw::TJGdata fromFile;
      jw::TJwwReader file(fromFile);
      const int64_t threadedBefore = jw::threadedLoads;
      const jw::ReadStatus status = file.LoadFile(jwtest::U16(dir / "JWC_TEMP.TXT"));
      jw::threadStartFails = false;
      ASSERT_EQ(status, jw::ReadStatus::Ok);
      EXPECT_EQ(jw::threadedLoads - threadedBefore, threadFails ? 0 : 1);
      const std::string got = Snapshot(fromFile, file);
      ASSERT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected) << "first difference at byte "
                                   << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    }
  }
}

// Lines that hold nothing are counted, not kept: a batch closes after so
// many lines whatever they hold, or after a run of empty lines, so that no
// input grows one batch without end. Every such input loads as from memory,
// line numbers included.
TEST(ReaderThreaded, OddInputsLoadAsFromMemoryInBoundedBatches) {
  constexpr std::size_t kLines = 64;
  const jwtest::SmallBatches small(4096, kLines);
  const struct {
    const char* name;
    std::string bytes;
    std::size_t batches;  // at least
  } cases[] = {
      {"CR LF only", Repeat("\r\n", 5000), 1},
      {"LF only", Repeat("\n", 5000), 1},
      {"CR only", Repeat("\r", 5000), 1},
      {"CR LF, CR and LF mixed", Repeat("\r\r\n\n\r", 1000), 1},
      {"# only", Repeat("#\r\n", 5000), 5000 / kLines},
      {"blank lines between entities", Repeat("0 0 1 1\r\n" + Repeat("\r\n", 200), 30), 30},
      {"NUL runs", Repeat(std::string(50, '\0') + "\r\n", 2000) + std::string(100000, '\0'), 2001 / kLines},
      {"one long line", std::string(300000, 'x'), 1},
      {"a line of blanks and tabs", Repeat(" \t", 150000) + "\r\n0 0 1 1\r\n", 1},
      {"a line of more fields than a record takes", Repeat("1 ", 100000) + "\r\nci 0 0 5\r\n", 1},
  };
  const jwtest::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jwtest::WriteBytes(dir / "JWC_TEMP.TXT", c.bytes);
    jw::TJGdata fromMemory;
    jw::TJwwReader memory(fromMemory);
    ASSERT_EQ(memory.LoadBytes(c.bytes), jw::ReadStatus::Ok);
    const std::string expected = Snapshot(fromMemory, memory);

    jw::TJGdata fromFile;
    jw::TJwwReader file(fromFile);
    const int64_t loads = jw::threadedLoads, batches = jw::threadedBatches;
    ASSERT_EQ(file.LoadFile(jwtest::U16(dir / "JWC_TEMP.TXT")), jw::ReadStatus::Ok);
    EXPECT_EQ(jw::threadedLoads - loads, 1);
    EXPECT_GE(static_cast<std::size_t>(jw::threadedBatches - batches), c.batches)
        << "a batch took more than " << kLines << " lines that hold something";
    EXPECT_EQ(Snapshot(fromFile, file), expected);
  }
}

// Random lines in every encoding, read a few bytes at a time on one thread
// and on two: a line runs across many blocks, is split in pieces between
// characters (or the block grows where no character starts, as in a long
// run of Japanese in the ANSI code page), and the store comes out as from
// memory. Quotes, equals signs, control characters, surrogate pairs, line
// breaks of every kind and lines of more than 400 fields fall on the cuts.
TEST(ReaderThreaded, LinesAcrossBlocksLoadAsFromMemory) {
  const std::u16string pieces[] = {
      u"ch", u"1.5", u"-20", u" ", u"\t", u"  ", u"\"", u"=", u"file=", u"lg3", u"ci", u"BL", u"pt", u"\u65E5\u672C",
      u"\u30C6\u30AD\u30B9\u30C8", u"x", u"0", u"\u0001", u"\u007F", u"12345678901234567890", u"sl", u"hk"};
  const std::u16string wide = u"\U0001F600\u00E9";  // beyond the ANSI code page
  const std::u16string breaks[] = {u"\r\n", u"\n", u"\r"};
  for (const uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::u16string text;
    for (int line = 0; line < 60; ++line) {
      const std::size_t kind = pick(10);
      if (kind == 0) {
        for (int k = 0; k < 450; ++k) text += u"7 ";  // more fields than are kept
      } else if (kind == 1) {
        text += u"ch 1 2 3 4 \"";
        for (int k = 0; k < 300; ++k) text += u"\u6587";  // a long run beyond ASCII
      } else {
        const std::size_t n = 1 + pick(kind * 6);
        for (std::size_t k = 0; k < n; ++k) text += pieces[pick(std::size(pieces))];
      }
      text += breaks[pick(3)];
    }
    const std::u16string withWide = text + u"cs 1 2 3 4 \"" + wide + u"\r\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF", ansi;
    for (const char16_t c : withWide) {
      utf16le += static_cast<char>(c & 0xFF), utf16le += static_cast<char>(c >> 8);
      utf16be += static_cast<char>(c >> 8), utf16be += static_cast<char>(c & 0xFF);
    }
    jw::AppendAnsi(ansi, text);
    const struct {
      const char* name;
      std::string bytes;
    } files[] = {{"UTF-8", "\xEF\xBB\xBF" + U8(withWide)}, {"UTF-16LE", utf16le}, {"UTF-16BE", utf16be}, {"ANSI", ansi}};
    const jwtest::ScratchDir dir;
    for (const auto& f : files) {
      jwtest::WriteBytes(dir / "JWC_TEMP.TXT", f.bytes);
      jw::TJGdata fromMemory;
      jw::TJwwReader memory(fromMemory);
      ASSERT_EQ(memory.LoadBytes(f.bytes), jw::ReadStatus::Ok);
      const std::string expected = Snapshot(fromMemory, memory);
      for (const std::size_t block : {std::size_t{5}, std::size_t{16}, std::size_t{61}}) {
        for (const bool threaded : {false, true}) {
          SCOPED_TRACE(std::string(f.name) + ", seed " + std::to_string(seed) + ", blocks of " + std::to_string(block) +
                       (threaded ? " bytes, two threads" : " bytes"));
          const jwtest::SmallBlocks blocks(block);
          std::optional<jwtest::SmallBatches> batches;
          if (threaded) batches.emplace(256, 8);
          jw::TJGdata fromFile;
          jw::TJwwReader file(fromFile);
          ASSERT_EQ(file.LoadFile(jwtest::U16(dir / "JWC_TEMP.TXT")), jw::ReadStatus::Ok);
          EXPECT_TRUE(Snapshot(fromFile, file) == expected);
        }
      }
    }
  }
}

// After a load on two threads, the reader splits as before.
TEST(ReaderThreaded, TheReaderSplitsItsOwnLinesAfterwards) {
  const jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "JWC_TEMP.TXT", gen::ExchangeFile(150000, false));
  jw::TJGdata g;
  jw::TJwwReader r(g);
  ASSERT_EQ(r.LoadFile(jwtest::U16(dir / "JWC_TEMP.TXT")), jw::ReadStatus::Ok);
  EXPECT_EQ(r.Split(u"ci 1 2 3"), 4);
  EXPECT_EQ(r.Field(3), u"3");
  EXPECT_EQ(r.Classify(), jw::TJwwRecord::Circle);
}

}  // namespace
