// The reader on a realistic file of one million entity lines (gen_exchange.h),
// in UTF-8 with its mark and in CP932: the whole load from a file
// (OpenTempFile), the same load from memory (LoadTempBytes), and, as the
// floor it sits on, splitting the same lines into fields without storing
// anything. bench/reader_vs_mawk.sh compares the load as a whole process
// with mawk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "jw/JwwReader.h"
#include "gen_exchange.h"
#include "jw/Platform.h"

namespace {

constexpr long kEntities = 1000000;

const std::string& File(bool cp932) {
  static const std::string utf8 = gen::ExchangeFile(kEntities, false);
  static const std::string ansi = gen::ExchangeFile(kEntities, true);
  return cp932 ? ansi : utf8;
}

// The file on disk, written once per run.
const std::u16string& Path(bool cp932) {
  static std::u16string paths[2];
  std::u16string& p = paths[cp932 ? 1 : 0];
  if (p.empty()) {
    const char* dir = std::getenv("TMPDIR");
    p = jw::Utf8ToUtf16(std::string(dir && *dir ? dir : "/tmp") + (cp932 ? "/bench_reader_cp932.txt" : "/bench_reader_utf8.txt"));
    if (!jw::WriteFileAtomic(p, File(cp932))) p.clear();
  }
  return p;
}

void BM_OpenTempFile(benchmark::State& state) {
  const bool cp932 = state.range(0) != 0;
  const std::u16string& path = Path(cp932);
  if (path.empty()) {
    state.SkipWithError("cannot write the benchmark file");
    return;
  }
  int32_t entities = 0;
  for (auto _ : state) {
    auto g = std::make_unique<jw::TJGdata>();
    benchmark::DoNotOptimize(g->OpenTempFile(path));
    entities = g->EntN;
    state.PauseTiming();
    g.reset();  // releasing the store is not part of the load
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File(cp932).size()));
  state.counters["entities"] = entities;
}
BENCHMARK(BM_OpenTempFile)->ArgName("cp932")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTempBytes(benchmark::State& state) {
  const std::string& bytes = File(state.range(0) != 0);
  int32_t entities = 0;
  for (auto _ : state) {
    auto g = std::make_unique<jw::TJGdata>();
    if (g->LoadTempBytes(bytes) != jw::ReadStatus::Ok) std::abort();  // a generated file always loads
    entities = g->EntN;
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["entities"] = entities;
}
BENCHMARK(BM_LoadTempBytes)->ArgName("cp932")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Splitting every line of the decoded text into fields, nothing stored: the
// part of a load that does not depend on the store.
void BM_SplitOnly(benchmark::State& state) {
  jw::TextFile text;
  jw::DecodeText(File(false), text);
  const std::u16string_view all = text.text;
  jw::TJGdata g;
  jw::TJwwReader reader(g);
  int64_t fields = 0;
  for (auto _ : state) {
    fields = 0;
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find(u'\n', start);
      if (end == std::u16string_view::npos) end = all.size();
      fields += reader.Split(all.substr(start, end - start));
      start = end + 1;
    }
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File(false).size()));
  state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_SplitOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
