// The picture alone, from a loaded store to a sink that drops the bytes, on
// the files of gen_exchange.h (a floor plan and a site plan of one million
// entities): the part of jwcx svg that is not the load or the file's write.
// bench/svg_vs_reemit.sh times the whole process against jwcx reemit.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gen_exchange.h"
#include "jw/JwwGaibu.h"
#include "preview/Svg.h"
#include "preview/SvgRenderer.h"

namespace {

constexpr long kEntities = 1000000;

class CountingSink : public jw::preview::SvgSink {
 public:
  bool Put(std::string_view bytes) override {
    size += static_cast<int64_t>(bytes.size());
    return true;
  }
  int64_t size = 0;
};

// Arg 0: 0 the floor plan, 1 the site plan (seed 7, as gen_exchange --site --seed 7).
const jw::TJGdata& Drawing(const benchmark::State& state) {
  static const auto load = [](const std::string& bytes) {
    auto g = std::make_unique<jw::TJGdata>();
    if (g->LoadTempBytes(bytes) != jw::ReadStatus::Ok) std::abort();  // a generated file always loads
    return g;
  };
  static const auto plan = load(gen::ExchangeFile(kEntities, false));
  static const auto site = load(gen::ExchangeFile(kEntities, false, 7, gen::kSite));
  return state.range(0) == 0 ? *plan : *site;
}

// Arg 1: 1 draws on the calling thread alone, 2 shares the layers with a helper.
void BM_Render(benchmark::State& state) {
  const jw::TJGdata& g = Drawing(state);
  jw::preview::detail::Sharing& sharing = jw::preview::detail::SharingSettings();
  const jw::preview::detail::Sharing saved = sharing;
  sharing.helper = state.range(1) == 2;
  int64_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    if (jw::preview::RenderSvg(g, nullptr, {}, sink) != jw::preview::SvgStatus::Ok) {
      state.SkipWithError("render failed");
    }
    bytes = sink.size;
  }
  sharing = saved;
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.EntN));
}
BENCHMARK(BM_Render)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
