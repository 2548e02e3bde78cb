// The streamed answer (StreamTempFile, then SaveTempFile) against the answer
// held whole in memory: the same bytes for large generated stores of every
// kind, both encodings, the overrides, an Escape abort at several points,
// and text heads at the hand-off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gen_exchange.h"
#include "jw/JwwGaibu.h"
#include "jw/Utf.h"
#include "store_support.h"
#include "support/TestSupport.h"

namespace {

using jw::TJGdata;
using store_test::EscapeKey;
using store_test::Utf16le;

using Fill = std::function<void(TJGdata&)>;

std::u16string Path(const std::filesystem::path& p) { return jwtest::U16(p); }

// The answer as SaveTempFile writes it from memory, and as it writes it
// streamed; escapeAt as EscapeKey takes it.
struct Answers {
  std::string held, streamed;
};
Answers BothWays(const jwtest::ScratchDir& dir, const Fill& fill, int escapeAt = 0) {
  Answers a;
  {
    TJGdata g;
    EscapeKey key(escapeAt);
    fill(g);
    EXPECT_TRUE(g.SaveTempFile(Path(dir / "held.txt")));
    a.held = jwtest::ReadBytes(dir / "held.txt");
  }
  {
    TJGdata g;
    EscapeKey key(escapeAt);
    const std::u16string out = Path(dir / "streamed.txt");
    EXPECT_TRUE(g.StreamTempFile(out));
    fill(g);
    EXPECT_TRUE(g.SaveTempFile(out));
    a.streamed = jwtest::ReadBytes(dir / "streamed.txt");
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"held.txt", "streamed.txt"}))
      << "a temporary file was left";
  return a;
}

// S_EntAll's overrides, in its order: layer group, layer, colour, line
// type, width, text colour, text base code, solid colour.
struct Overrides {
  int32_t lgrp, lay, col, ltp, wid, tcol, mbs, scol;
};

struct StoreCase {
  const char* name;
  std::string file;
  bool polylines;
  Overrides over;
};

TEST(StreamedAnswer, SameBytesAsTheAnswerHeldWholeAndPrintedOnOneThread) {
  const Overrides none{-1, -1, -1, -1, -1, -1, -1, -1};
  const StoreCase cases[] = {
      {"UTF-8", gen::ExchangeFile(60000, false), false, none},
      {"CP932", gen::ExchangeFile(60000, true), false, none},
      {"UTF-16", Utf16le(gen::ExchangeFile(70000, false, 5)), false, none},
      {"site plan", gen::ExchangeFile(40000, false, 7, gen::kSite), false, none},
      {"polylines interleaved", gen::PolylineFile(12000, false), true, none},
      {"polylines, CP932", gen::PolylineFile(12000, true, 3, gen::kSite), true, none},
      {"overrides", gen::ExchangeFile(60000, false), false, {3, 4, 5, 2, 1, 6, 1, 0x102030}},
      {"overrides with solid colour", gen::ExchangeFile(60000, true), true, {20, -1, 10, -1, 2, -1, 0, 0xABCDEF}},
  };
  jwtest::ScratchDir dir;
  for (const StoreCase& c : cases) {
    const Answers a = BothWays(dir, [&](TJGdata& g) {
      EXPECT_EQ(g.LoadTempBytes(c.file), jw::ReadStatus::Ok);
      g.S_Init();
      const Overrides& o = c.over;
      if (c.polylines)
        g.S_EntAllp(o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs, o.scol);
      else
        g.S_EntAll(o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs, o.scol);
    });
    ASSERT_GT(a.held.size(), 2u << 20) << c.name << ": too small to be handed off";
    EXPECT_TRUE(a.held == a.streamed) << c.name << ": " << a.held.size() << " bytes held, " << a.streamed.size()
                                      << " streamed";
  }
}

TEST(StreamedAnswer, AnEscapeAbortDiscardsWhatWasHandedOff) {
  const std::string file = gen::ExchangeFile(60000, false);
  jwtest::ScratchDir dir;
  // S_EntAll polls every 100 entities: from the first poll to one after
  // several hand-offs.
  for (const int at : {1, 2, 150, 400, 599}) {
    for (const bool polylines : {false, true}) {
      const Answers a = BothWays(
          dir,
          [&](TJGdata& g) {
            EXPECT_EQ(g.LoadTempBytes(file), jw::ReadStatus::Ok);
            g.S_Init();
            g.SendMem(u"h#sent before");
            polylines ? g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1) : g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
          },
          at);
      EXPECT_LT(a.held.size(), 64u) << "escape at poll " << at << ": the abort left the answer's closing lines only";
      EXPECT_EQ(a.held, a.streamed) << "escape at poll " << at << (polylines ? " (S_EntAllp)" : " (S_EntAll)");
    }
  }
}

// Entries of about a kilobyte: a thousand of them pass the hand-off size, so
// the entry numbered 1000 opens after a hand-off.
void Kilobytes(TJGdata& g, int n) {
  for (int i = 0; i < n; ++i) g.SendMem(u"h#" + std::u16string(1100, u'x'));
}

TEST(StreamedAnswer, ATextHeadJoinsItsTextAcrossTheHandOff) {
  const std::u16string quoted = u"寸法 \"A\"";
  struct Case {
    const char* name;
    Fill fill;
  };
  const Case cases[] = {
      // The head is entry 999, its text entry 1000: the hand-off falls between.
      {"head last before the hand-off",
       [&](TJGdata& g) {
         Kilobytes(g, 999);
         g.S_Text(1, 10, 20, 1, 0, quoted);
         g.S_Line(0, 0, 1, 1);
       }},
      // A text ending in a quote right before the hand-off: the next line stays apart.
      {"text ending in a quote before the hand-off",
       [&](TJGdata& g) {
         Kilobytes(g, 998);
         g.S_Text(1, 10, 20, 1, 0, quoted);
         g.S_Line(0, 0, 1, 1);
       }},
      // A head that is the very last entry, handed off with nothing after it.
      {"head last of all",
       [&](TJGdata& g) {
         Kilobytes(g, 999);
         g.SendMem(u"ch 1 2 3 4 \"");
         Kilobytes(g, 1500);
         g.SendMem(u"ch 1 2 3 4 \"");
       }},
      {"nothing after a hand-off",
       [&](TJGdata& g) {
         Kilobytes(g, 1000);
       }},
      {"nothing at all", [](TJGdata&) {}},
  };
  jwtest::ScratchDir dir;
  for (const Case& c : cases) {
    for (const bool ansi : {false, true}) {
      const Answers a = BothWays(dir, [&](TJGdata& g) {
        g.MojiCode = !ansi;
        c.fill(g);
      });
      EXPECT_EQ(a.held, a.streamed) << c.name << (ansi ? " (ANSI)" : " (UTF-8)");
    }
  }
  // The held answer shows the joining itself.
  const Answers a = BothWays(dir, [&](TJGdata& g) {
    g.MojiCode = true;
    cases[0].fill(g);
  });
  EXPECT_NE(a.held.find("\r\ncv 10 20 1 0 \"寸法 \"A\"\r\n0 0 1 1\r\n"), std::string::npos);
}

TEST(StreamedAnswer, AFailedOrMismatchedSaveWritesNothing) {
  jwtest::ScratchDir dir;
  const std::u16string out = Path(dir / "answer.txt");
  jwtest::WriteBytes(dir / "answer.txt", "host's file\r\n");
  {
    // Saved to another path: what was handed off cannot go there.
    TJGdata g;
    ASSERT_TRUE(g.StreamTempFile(out));
    Kilobytes(g, 2500);
    EXPECT_FALSE(g.SaveTempFile(Path(dir / "other.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
    EXPECT_EQ(jwtest::ReadBytes(dir / "answer.txt"), "host's file\r\n");
  }
  {
    // A count the caller wrote no longer matches what was handed off.
    TJGdata g;
    ASSERT_TRUE(g.StreamTempFile(out));
    Kilobytes(g, 2500);
    g.t_MemN = 3;
    EXPECT_FALSE(g.SaveTempFile(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "answer.txt")) << "a failed answer leaves the host no file to misread";
  }
  {
    // A folder that does not exist: nothing starts.
    TJGdata g;
    EXPECT_FALSE(g.StreamTempFile(Path(dir / "no" / "answer.txt")));
    g.S_Line(0, 0, 1, 1);
    ASSERT_EQ(g.t_MemN, 1) << "the buffer goes on in memory";
    EXPECT_EQ(g.t_Mem[0], u"0 0 1 1");
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << "a temporary file was left";
}

}  // namespace
