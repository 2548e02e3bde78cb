// Sending the store back, from a loaded store to the answer, on the files of
// gen_exchange.h: one million mixed entities, and polylines with each curve
// sent as one (S_EntAllp). The load is timed apart (BM_Load), so that the
// share of the load and of sending and writing in jwcx reemit is each clear;
// bench/reemit_vs_mawk.sh times the whole process against mawk.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "jw/JwwGaibu.h"
#include "gen_exchange.h"

namespace {

constexpr long kEntities = 1000000;
constexpr long kPolylines = 100000;

const std::string& Mixed() {
  static const std::string bytes = gen::ExchangeFile(kEntities, false);
  return bytes;
}

const std::string& Polylines() {
  static const std::string bytes = gen::PolylineFile(kPolylines, false);
  return bytes;
}

std::unique_ptr<jw::TJGdata> Loaded(const std::string& bytes) {
  auto g = std::make_unique<jw::TJGdata>();
  if (g->LoadTempBytes(bytes) != jw::ReadStatus::Ok) std::abort();  // a generated file always loads
  return g;
}

void Send(jw::TJGdata& g, bool polylines) {
  g.S_Init();
  if (polylines)
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  else
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}

// Arg 0: the mixed file; 1: the polylines.
const std::string& File(const benchmark::State& state) { return state.range(0) == 0 ? Mixed() : Polylines(); }

void BM_Load(benchmark::State& state) {
  const std::string& bytes = File(state);
  for (auto _ : state) benchmark::DoNotOptimize(Loaded(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The commands into the buffer, from the emptied buffer each time.
void BM_Send(benchmark::State& state) {
  const auto g = Loaded(File(state));
  const bool polylines = state.range(0) == 1;
  for (auto _ : state) {
    Send(*g, polylines);
    benchmark::DoNotOptimize(g->t_MemN);
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * g->EntN);
}

// Sending and the answer's bytes as SaveTempFile writes them.
void BM_SendAnswer(benchmark::State& state) {
  const auto g = Loaded(File(state));
  const bool polylines = state.range(0) == 1;
  std::string scratch;
  int64_t bytes = 0;
  for (auto _ : state) {
    Send(*g, polylines);
    bytes = static_cast<int64_t>(g->AnswerBytes(scratch).size());
    benchmark::DoNotOptimize(bytes);
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The whole part after the load: sending, then SaveTempFile (written to a
// temporary file, synced and renamed over the target, as jwcx reemit does).
void BM_SendSave(benchmark::State& state) {
  const auto g = Loaded(File(state));
  const bool polylines = state.range(0) == 1;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "t638-bench-reemit.txt";
  for (auto _ : state) {
    Send(*g, polylines);
    if (!g->SaveTempFile(path.u16string())) state.SkipWithError("SaveTempFile failed");
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Polyline-heavy stores of growing size: the time per entity should stay
// nearly flat (S_EntAllp groups the curves once, in n log n).
void BM_EntAllpGrowth(benchmark::State& state) {
  const auto g = Loaded(gen::PolylineFile(static_cast<long>(state.range(0)), false));
  for (auto _ : state) {
    Send(*g, true);
    benchmark::DoNotOptimize(g->t_MemN);
    state.PauseTiming();
    g->StopJwwGaibu();
    state.ResumeTiming();
  }
  state.SetComplexityN(g->EntN);
  state.SetItemsProcessed(state.iterations() * g->EntN);
}

}  // namespace

BENCHMARK(BM_Load)->ArgName("polylines")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Send)->ArgName("polylines")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAnswer)->ArgName("polylines")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendSave)->ArgName("polylines")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllpGrowth)
    ->RangeMultiplier(4)
    ->Range(5000, 320000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
