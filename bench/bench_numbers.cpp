// Number texts against the standard library on one million coordinates:
// reading (StrToFloatSafe vs from_chars) and writing (FloatToText vs
// to_chars general 15). Prints the ratios after the table. On a busy machine
// interleave the repetitions; the ratios use each benchmark's best run:
//   bench_numbers --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "jw/MyFunc.h"

namespace {

constexpr size_t kCount = 1000000;

// Coordinates as drawings hold them: mostly a few decimals, some tiny,
// some with many digits, some the full-precision results of turning.
const std::vector<double>& Coordinates() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(638);
    std::uniform_real_distribution<double> range(-200000, 200000);
    std::uniform_int_distribution<int> kind(0, 9), decimals(0, 4);
    std::vector<double> v;
    v.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i) {
      const double x = range(rng);
      switch (kind(rng)) {
        case 0:  // full precision
          v.push_back(x / 3);
          break;
        case 1:  // six decimals
          v.push_back(std::round(x * 1e6) / 1e6);
          break;
        case 2:  // tiny
          v.push_back(std::round(x) * 1e-9);
          break;
        default: {
          const double scale = std::pow(10.0, decimals(rng));
          v.push_back(std::round(x * scale) / scale);
        }
      }
    }
    return v;
  }();
  return values;
}

// The texts lie back to back in one buffer for both widths, so that the two
// readers see the same memory layout (no short-string differences).
template <class Char>
struct TextSet {
  std::basic_string<Char> buffer;
  std::vector<std::basic_string_view<Char>> views;
};

template <class Char>
const TextSet<Char>& Texts() {
  static const TextSet<Char> set = [] {
    TextSet<Char> t;
    std::vector<size_t> ends;
    ends.reserve(kCount);
    for (double v : Coordinates()) {
      const std::u16string w = jw::FloatToText(v);
      t.buffer.append(w.begin(), w.end());
      ends.push_back(t.buffer.size());
    }
    size_t begin = 0;
    for (size_t end : ends) {
      t.views.emplace_back(t.buffer.data() + begin, end - begin);
      begin = end;
    }
    return t;
  }();
  return set;
}

void BM_Read_from_chars(benchmark::State& state) {
  const auto& texts = Texts<char>().views;
  for (auto _ : state) {
    double sum = 0;
    for (const auto t : texts) {
      double v = 0;
      std::from_chars(t.data(), t.data() + t.size(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_Read_StrToFloatSafe(benchmark::State& state) {
  const auto& texts = Texts<char16_t>().views;
  for (auto _ : state) {
    double sum = 0;
    for (const auto t : texts) sum += jw::StrToFloatSafe(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_Write_to_chars_general15(benchmark::State& state) {
  const auto& values = Coordinates();
  char buf[32];
  for (auto _ : state) {
    size_t total = 0;
    for (double v : values) {
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
      total += static_cast<size_t>(r.ptr - buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// The shortest round-trip form, which FloatToText starts from.
void BM_Write_to_chars_shortest(benchmark::State& state) {
  const auto& values = Coordinates();
  char buf[32];
  for (auto _ : state) {
    size_t total = 0;
    for (double v : values) {
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
      total += static_cast<size_t>(r.ptr - buf);
      benchmark::DoNotOptimize(buf);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_Write_FloatToText(benchmark::State& state) {
  const auto& values = Coordinates();
  for (auto _ : state) {
    size_t total = 0;
    for (double v : values) total += jw::FloatToText(v).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// How the command writer uses it: numbers appended to one reused line.
void BM_Write_AppendFloatText(benchmark::State& state) {
  const auto& values = Coordinates();
  std::u16string line;
  line.reserve(64);
  for (auto _ : state) {
    size_t total = 0;
    for (double v : values) {
      line.clear();
      jw::AppendFloatText(line, v);
      total += line.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

BENCHMARK(BM_Read_from_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_StrToFloatSafe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_to_chars_general15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_to_chars_shortest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_FloatToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_AppendFloatText)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per iteration so the ratios can be printed;
// CPU time, because the machine may be busy with other work.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.iterations <= 0) continue;
      const double t = r.cpu_accumulated_time / static_cast<double>(r.iterations);
      if (r.run_type == Run::RT_Iteration) {
        auto [it, fresh] = best_.emplace(r.run_name.function_name, t);
        if (!fresh && t < it->second) it->second = t;
      } else if (r.aggregate_name == "median") {
        median_[r.run_name.function_name] = t;
      }
    }
  }

  void PrintRatio(const char* what, const char* ours, const char* theirs) const {
    const double a = Time(ours);
    const double b = Time(theirs);
    if (a <= 0 || b <= 0) return;
    char num[32];
    auto r = std::to_chars(num, num + sizeof num, a / b, std::chars_format::fixed, 2);
    std::string line = what;
    line.resize(40, ' ');
    line.append(num, r.ptr);
    line += '\n';
    std::fputs(line.c_str(), stdout);
  }

 private:
  // The best repetition when single runs were reported, else the median.
  double Time(const std::string& name) const {
    if (auto it = best_.find(name); it != best_.end()) return it->second;
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    return 0;
  }

  std::map<std::string, double> best_;
  std::map<std::string, double> median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Build the data before timing anything.
  Coordinates();
  Texts<char>();
  Texts<char16_t>();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fputs("\nratio (time / standard library's time):\n", stdout);
  reporter.PrintRatio("StrToFloatSafe / from_chars", "BM_Read_StrToFloatSafe", "BM_Read_from_chars");
  reporter.PrintRatio("FloatToText / to_chars general 15", "BM_Write_FloatToText",
                      "BM_Write_to_chars_general15");
  reporter.PrintRatio("AppendFloatText / to_chars general 15", "BM_Write_AppendFloatText",
                      "BM_Write_to_chars_general15");
  benchmark::Shutdown();
  return 0;
}
