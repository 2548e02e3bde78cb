// Sending the store back: S_EntAll over a mixed store, S_EntAllp over a
// polyline-heavy one (its cost should grow as n log n, not n squared), and
// the whole jwcx reemit path: load from bytes, send, encode the answer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "jw/JwwGaibu.h"

namespace {

void AppendInt(std::string& out, int64_t v) { out += std::to_string(v); }

// A host file of n entities of every common kind, attribute records every
// 50 entities. With polylines, every fifth group is a curve of four lines.
std::string MakeExchange(int64_t n, bool polylines) {
  std::string s = "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\ncn1\r\n";
  s.reserve(static_cast<size_t>(n) * 28);
  int64_t made = 0;
  for (int64_t i = 1; made < n; ++i) {
    if (i % 50 == 0) {
      s += "lg";
      s += "0123456789ABCDEF"[i % 16];
      s += "\r\nly";
      s += "0123456789ABCDEF"[(i / 50) % 16];
      s += "\r\nlc";
      AppendInt(s, 1 + i % 9);
      s += "\r\n";
    }
    const int64_t x = i % 1000, y = i / 1000;
    if (polylines && i % 5 == 0) {
      s += "pl\r\n";
      for (int k = 0; k < 4; ++k) {
        AppendInt(s, x + k);
        s += ' ';
        AppendInt(s, y);
        s += ' ';
        AppendInt(s, x + k + 1);
        s += ' ';
        AppendInt(s, y + 1);
        s += "\r\n";
      }
      s += "#\r\n";
      made += 4;
      continue;
    }
    switch (i % 10) {
      case 5: s += "ci " + std::to_string(x) + " " + std::to_string(y) + " 2.5\r\n"; break;
      case 6: s += "ci " + std::to_string(x) + " " + std::to_string(y) + " 5 0 90 1 0\r\n"; break;
      case 7: s += "ch " + std::to_string(x) + " " + std::to_string(y) + " 1 0 \"text " + std::to_string(i) + "\r\n"; break;
      case 8: s += "pt " + std::to_string(x) + " " + std::to_string(y) + "\r\n"; break;
      case 9: s += "sl " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 1) + " 0.5 1 1\r\n"; break;
      default:
        s += std::to_string(x) + ".25 " + std::to_string(y) + " " + std::to_string(x + 10) + ".5 " +
             std::to_string(y + 3) + "\r\n";
    }
    ++made;
  }
  return s;
}

std::unique_ptr<jw::TJGdata> Loaded(const std::string& bytes) {
  auto g = std::make_unique<jw::TJGdata>();
  g->LoadTempBytes(bytes);
  return g;
}

void BM_EntAll(benchmark::State& state) {
  const auto g = Loaded(MakeExchange(state.range(0), false));
  for (auto _ : state) {
    g->S_Init();
    g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    benchmark::DoNotOptimize(g->t_MemN);
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * g->EntN);
}
BENCHMARK(BM_EntAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Polyline-heavy stores of growing size: the time per entity should stay
// nearly flat.
void BM_EntAllpPolylines(benchmark::State& state) {
  const auto g = Loaded(MakeExchange(state.range(0), true));
  for (auto _ : state) {
    g->S_Init();
    g->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    benchmark::DoNotOptimize(g->t_MemN);
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetComplexityN(g->EntN);
  state.SetItemsProcessed(state.iterations() * g->EntN);
}
BENCHMARK(BM_EntAllpPolylines)
    ->RangeMultiplier(4)
    ->Range(31250, 2000000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// The reemit path in memory, each phase timed alone.
void BM_ReemitPhases(benchmark::State& state) {
  const std::string bytes = MakeExchange(1000000, false);
  const int phase = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<jw::TJGdata>();
    if (phase > 0) g->LoadTempBytes(bytes);
    g->S_Init();
    if (phase > 1) g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    state.ResumeTiming();
    if (phase == 0) g->LoadTempBytes(bytes);
    if (phase == 1) g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (phase == 2) benchmark::DoNotOptimize(g->AnswerBytes());
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReemitPhases)->ArgName("load0_send1_encode2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
