// The layers drawn in pieces by two threads give the bytes of the layers
// drawn whole by one.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "PreviewSupport.h"
#include "preview/SvgRenderer.h"

namespace jw::preview::test {
namespace {

using detail::Sharing;
using detail::SharingSettings;

// Sets the sharing for one test and puts it back.
class Shared {
 public:
  explicit Shared(Sharing s) : saved_(SharingSettings()) { SharingSettings() = s; }
  ~Shared() { SharingSettings() = saved_; }

 private:
  Sharing saved_;
};

// "" when equal, else where the two first differ and what follows there.
std::string Difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at > 80 ? at - 80 : 0;
  return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
         ":\n" + a.substr(from, 200) + "\n----\n" + b.substr(from, 200);
}

std::string Alone(const TJGdata& d, const TJGdata* answer = nullptr) {
  Shared alone({.helper = false});
  return Render(d, answer);
}

// Every kind in five layers with the attributes changing at random: runs
// of one style that continue and that break, texts that draw and blank
// ones that do not, blocks, solids, dimensions; and one long run of a
// single style past a path's segment limit.
std::string Mixed(int entities) {
  static const char* const kKinds[] = {
      "ci 50 50 10\r\n",          "ci 50 50 20 0 90 0.5 30\r\n", "ch 10 10 1 0 \"文字 text\r\n",
      "ch 12 10 1 0 \"   \r\n",   "pt 5 5\r\n",                  "pt 15 5 2 45 3\r\n",
      "msg\r\n0 -10 100 -10\r\ncs 50 -8 1 0 \"100\r\n",          "BL 80 80 \"door 1\r\n",
      "sl 0 70 10 70\r\n",        "sl 0 80 10 80 5 90\r\n",      "sl 20 80 30 80 30 90 20 90\r\n",
      "sc 60 20 5 1 0 0 360 0\r\n", "se 70 20 5 1 0 0 180 0\r\n", "so 80 20 5 1 0 0 360 2\r\n",
      "sg 90 20 5 0.5 30 0 270 2\r\n"};
  static const char* const kAttributes[] = {"ly", "lg", "lc", "lt", "lw", "lc10 "};
  uint32_t rng = 12345;
  auto next = [&rng](uint32_t below) {
    rng = rng * 1103515245u + 12345u;
    return (rng >> 8) % below;
  };
  std::string s;
  int x = 0, y = 0;
  for (int i = 0; i < entities; ++i) {
    if (next(4) == 0) {
      const uint32_t a = next(6);
      s += kAttributes[a];
      s += a == 5 ? std::to_string(next(0xFFFFFF)) : std::to_string(a < 2 ? next(2) : next(4) + 1);
      s += "\r\n";
    }
    if (next(3) == 0) {
      s += kKinds[next(sizeof kKinds / sizeof kKinds[0])];
      continue;
    }
    // A line; most go on from where the last one ended.
    const int nx = static_cast<int>(next(100)), ny = static_cast<int>(next(100));
    if (next(3) == 0) x = static_cast<int>(next(100)), y = static_cast<int>(next(100));
    s += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(nx) + " " + std::to_string(ny) + "\r\n";
    x = nx;
    y = ny;
  }
  s += "ly3\r\nlg0\r\nlc1\r\nlt1\r\nlw0\r\n";
  for (int i = 0; i < 2500; ++i) s += std::to_string(i % 97) + " 0 " + std::to_string(i % 89) + " 50\r\n";
  return s;
}

struct PieceCase {
  const char* name;
  int32_t pieceEntities;
};

class SvgPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(SvgPieces, GiveTheBytesOfTheWholeLayers) {
  auto d = Load(Mixed(6000));
  auto answer = Load("lc5\r\n0 0 10 10\r\npt 3 3\r\n");
  const std::string whole = Alone(*d, answer.get());
  Shared shared({.pieceEntities = GetParam().pieceEntities, .minEntities = 0, .helper = true});
  for (int round = 0; round < 5; ++round) {
    detail::SharedPieces() = 0;
    ASSERT_EQ(Difference(whole, Render(*d, answer.get())), "") << "round " << round;
    // Many more pieces than the drawing's five layers: the cuts were used.
    EXPECT_GT(detail::SharedPieces().load(), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SvgPieces,
                         ::testing::Values(PieceCase{"every_cut", 1}, PieceCase{"every_third_entity", 3},
                                           PieceCase{"some_dozen", 12}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SvgPieces, LayersThatAreNotCutAreSharedWhole) {
  auto d = Load(Mixed(3000));
  const std::string whole = Alone(*d);
  Shared shared({.pieceEntities = std::numeric_limits<int32_t>::max(), .minEntities = 0, .helper = true});
  detail::SharedPieces() = 0;
  EXPECT_EQ(Difference(whole, Render(*d)), "");
  EXPECT_EQ(detail::SharedPieces().load(), 5);
}

TEST(SvgPieces, EntitiesLeftOutStayOutOfEveryPiece) {
  auto d = Load(Mixed(3000));
  for (int32_t i = 0; i < d->EntLineN; i += 7) d->EntLine[i].x2 = std::numeric_limits<double>::infinity();
  const std::string whole = Alone(*d);
  Shared shared({.pieceEntities = 1, .minEntities = 0, .helper = true});
  EXPECT_EQ(Difference(whole, Render(*d)), "");
}

TEST(SvgPieces, ASinkThatFailsStopsBothThreads) {
  auto d = Load(Mixed(20000));
  Shared shared({.pieceEntities = 8, .minEntities = 0, .helper = true});
  FailingSink sink;
  EXPECT_EQ(RenderSvg(*d, nullptr, {}, sink), SvgStatus::SinkFailed);
  EXPECT_EQ(sink.calls, 1);
}

}  // namespace
}  // namespace jw::preview::test
