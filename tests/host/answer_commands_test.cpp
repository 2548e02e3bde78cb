// The two sides tied together: any sequence of the toolkit's commands with
// arguments in their documented ranges gives an answer in which the answer
// reader finds nothing, and whose summary is what was drawn, kind by kind
// and layer by layer. Seeded and replayable; the seed is in every message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "jw/JwwAnswer.h"
#include "jw/JwwGaibu.h"

namespace {

using jw::AnswerKind;
using jw::TJGdata;

// The host's file the commands answer: the layer they start on, a width
// record so that widths are written, in UTF-8 or the ANSI code page.
std::string HostFile(bool utf8) { return std::string(utf8 ? "\xEF\xBB\xBF" : "") + "lg2\r\nly7\r\nlc1\r\nlt1\r\nlw0\r\n"; }

class Commands {
 public:
  Commands(TJGdata& g, uint32_t seed) : g_(g), rng_(seed) {}

  // One command, chosen at random, with arguments in their ranges; what it
  // draws is counted, with the layer it draws on.
  void One() {
    switch (Pick(26)) {
      case 0: lgrp_ = Int(0, 15), g_.S_LGrp(lgrp_); break;
      case 1: lay_ = Int(0, 15), g_.S_Lay(lay_); break;
      case 2: g_.S_Col(Pick(2) ? Int(1, 9) : Int(101, 356), 0); break;
      case 3: g_.S_Col(Int(1, 265), 1); break;
      case 4: g_.S_Ltp(Int(1, 255), 0); break;
      case 5: g_.S_Wid(Pick(4) ? Int(0, 30000) : -1); break;
      case 6: g_.S_Mjs(Int(0, 10), Real(0.5, 20), Real(0.5, 20), Real(0, 5), Int(1, 9), 0); break;
      case 7: g_.S_Mbs(Int(0, 8)); break;
      case 8: g_.S_Font(Pick(2) ? u"ＭＳ ゴシック" : u"Arial Narrow"); break;
      case 9: g_.S_PCol(Int(1, 9), 0); break;
      case 10: Pick(2) ? g_.S_SCol(Int(0, 0xFFFFFF)) : g_.S_SColRGB(Int(0, 255), Int(0, 255), Int(0, 255)); break;
      case 11: g_.S_Attr(Int(0, 31)); break;
      case 12: {
        const auto [x1, y1, x2, y2] = Segment();
        g_.S_Line(x1, y1, x2, y2);
        Drew(AnswerKind::Line);
        break;
      }
      case 13: {
        // A polyline of two or more lines: each line counts, and the polyline.
        const int n = Int(2, 5);
        g_.S_PLineReset();
        for (int i = 0; i < n; ++i) {
          const auto [x1, y1, x2, y2] = Segment();
          g_.S_PLineSet(x1, y1, x2, y2);
          Drew(AnswerKind::Line);
        }
        g_.S_PLine();
        Drew(AnswerKind::Polyline);
        break;
      }
      case 14: g_.S_Ten(Real(-500, 500), Real(-500, 500)), Drew(AnswerKind::Point); break;
      case 15: g_.S_Mark(Real(-500, 500), Real(-500, 500), Real(0.5, 3), Real(0, 360), Int(-7, 11)), Drew(AnswerKind::Mark); break;
      case 16: g_.S_Circle(Real(-500, 500), Real(-500, 500), Real(1, 100)), Drew(AnswerKind::Circle); break;
      case 17:
        g_.S_Arc(Real(-500, 500), Real(-500, 500), Real(1, 100), Real(0, 360), Real(0, 360), Flatness(), Real(0, 90));
        Drew(AnswerKind::Arc);
        break;
      case 18: g_.S_Text(Int(0, 9), Real(-500, 500), Real(-500, 500), Direction(), Direction(), Text()), Drew(AnswerKind::Text); break;
      case 19: {
        const auto [x1, y1, x2, y2] = Segment();
        g_.S_Dim(x1, y1, x2, y2, Real(-500, 500), Real(-500, 500), Direction(), Direction(), Pick(2) ? Text() : u"");
        Drew(AnswerKind::Dimension);
        break;
      }
      case 20: {
        const auto [x1, y1, x2, y2] = Segment();
        g_.S_Solid2(x1, y1, x2, y2);
        Drew(AnswerKind::Solid);
        break;
      }
      case 21: {
        const double x = Real(-500, 500), y = Real(-500, 500), s = Real(1, 50);
        Pick(2) ? g_.S_Solid3(x, y, x + s, y, x, y + s) : g_.S_Solid4(x, y, x + s, y, x + s, y + s, x, y + s);
        Drew(AnswerKind::Solid);
        break;
      }
      case 22: {
        static constexpr int32_t kCodes[] = {0, 100, 5, -1};
        g_.S_SolidC(Real(-500, 500), Real(-500, 500), Real(1, 50), Flatness(), Real(0, 90), Real(0, 360), Real(1, 360),
                    kCodes[Pick(4)]);
        Drew(AnswerKind::RoundSolid);
        break;
      }
      case 23:
        g_.S_SolidD(Real(-500, 500), Real(-500, 500), Real(1, 50), Flatness(), Real(0, 90), Real(0, 360), Real(1, 360),
                    Pick(2) ? 0 : 100);
        Drew(AnswerKind::RoundSolid);
        break;
      case 24: {
        const double r = Real(2, 50);
        const auto ring = Pick(2) ? &TJGdata::S_SolidO : &TJGdata::S_SolidG;
        (g_.*ring)(Real(-500, 500), Real(-500, 500), r, Flatness(), Real(0, 90), Real(0, 360), Real(1, 360), Real(0.5, r - 1));
        Drew(AnswerKind::RingSolid);
        break;
      }
      default: g_.S_Comment(u"a note " + Text()); break;
    }
  }

  std::array<int64_t, static_cast<std::size_t>(AnswerKind::Count)> kinds{};
  std::set<int32_t> layers;

 private:
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  int32_t Int(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng_() % static_cast<uint32_t>(hi - lo + 1)); }
  // Three decimals, as a user types them.
  double Real(double lo, double hi) {
    return std::round((lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng_)) * 1000) / 1000;
  }
  double Flatness() { return Pick(2) ? Real(0.2, 2) : -Real(0.2, 2); }
  double Direction() { return Pick(2) ? Real(0.5, 1) : -Real(0.5, 1); }
  std::array<double, 4> Segment() {
    const double x = Real(-500, 500), y = Real(-500, 500);
    return {x, y, x + Real(1, 100) * (Pick(2) ? 1 : -1), y + Real(-100, 100)};
  }
  std::u16string Text() {
    static const std::u16string kTexts[] = {u"A-101", u"寸法 1,200", u"  two  words", u"\"quoted\"", u"½ = 0.5", u"x"};
    return kTexts[Pick(6)];
  }
  void Drew(AnswerKind k) {
    ++kinds[static_cast<std::size_t>(k)];
    layers.insert(lgrp_ * 16 + lay_);
  }

  TJGdata& g_;
  std::mt19937 rng_;
  int32_t lgrp_ = 2, lay_ = 7;  // the host's current layer
};

TEST(AnswerCommands, AnySequenceInRangeReadsCleanAndSumsUpWhatWasDrawn) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string host = HostFile(seed % 2 == 0);
    TJGdata g;
    ASSERT_EQ(g.LoadTempBytes(host), jw::ReadStatus::Ok);
    g.S_Init();
    Commands c(g, seed);
    const int n = 1 + static_cast<int>(seed % 60);
    for (int i = 0; i < n; ++i) c.One();
    ASSERT_FALSE(g.Failed());
    const jw::AnswerReport r = jw::ReadAnswerOf(g, {.exchange = &host});
    ASSERT_EQ(r.status, jw::ReadStatus::Ok);
    std::string found;
    for (const jw::AnswerFinding& f : r.findings) found += std::to_string(f.line) + ": " + f.reason + "\n";
    EXPECT_TRUE(r.Clean()) << found << g.AnswerBytes();
    EXPECT_EQ(r.kinds, c.kinds) << r.Summary();
    EXPECT_EQ(std::set<int32_t>(r.layers.begin(), r.layers.end()), c.layers) << r.Summary();
  }
}

}  // namespace
