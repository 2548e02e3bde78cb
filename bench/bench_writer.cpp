// The command writer against a hand-written baseline: one million lines
// through S_Line and SaveTempFile, and the same lines formatted with
// std::to_chars into one string and written with one fwrite.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"

namespace {

constexpr int kLines = 1000000;

struct Segment {
  double x1, y1, x2, y2;
};

// Drawing coordinates in millimetres with up to three decimals, as a host
// sends them, plus every tenth line turned by an angle (full 15 digits).
const std::vector<Segment>& Segments() {
  // Built on the first call and kept, so every benchmark gets the same lines from the fixed seed.
  static const std::vector<Segment> segs = [] {
    std::mt19937_64 rng(638);
    std::uniform_real_distribution<double> pos(-20000.0, 20000.0);
    std::uniform_real_distribution<double> len(1.0, 3000.0);
    std::uniform_real_distribution<double> ang(0.0, 6.283185307179586);
    std::vector<Segment> out;
    out.reserve(kLines);
    // Rounds to three decimals: 1234.56789 becomes 1234567.89, then 1234568, then 1234.568.
    auto mm = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    for (int i = 0; i < kLines; ++i) {
      const double x = mm(pos(rng)), y = mm(pos(rng)), l = mm(len(rng));
      // Indexes 9, 19, 29 and so on are odd, so the turned lines come out of the vertical share:
      // 50% horizontal, 40% vertical, 10% turned.
      if (i % 10 == 9) {
        const double a = ang(rng);
        // The end point stays unrounded on purpose; rounding it would lose the long numbers this
        // case is there to supply.
        out.push_back({x, y, x + l * std::cos(a), y + l * std::sin(a)});
      } else if (i % 2 == 0) {
        out.push_back({x, y, x + l, y});
      } else {
        out.push_back({x, y, x, mm(y - l)});
      }
    }
    return out;
  }();
  return segs;
}

std::filesystem::path OutPath(const char* name) { return std::filesystem::temp_directory_path() / name; }

void AppendNumber(std::string& s, double v) {
  char buf[32];
  // With 15 significant digits even a sign, a point and a three-digit exponent fit in 32
  // characters, so the result needs no error check.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  s.append(buf, r.ptr);
}

std::string BaselineText() {
  std::string s;
  // Forty bytes a line is a starting size, not a limit: four numbers like -12345.678 take 45 with
  // separators and CR LF, and the string then grows.
  s.reserve(static_cast<size_t>(kLines) * 40);
  for (const Segment& g : Segments()) {
    AppendNumber(s, g.x1);
    s.push_back(' ');
    AppendNumber(s, g.y1);
    s.push_back(' ');
    AppendNumber(s, g.x2);
    s.push_back(' ');
    AppendNumber(s, g.y2);
    s.append("\r\n");
  }
  return s;
}

// Adds to whatever the store already holds, so callers pass a new one.
void Fill(jw::TJGdata& g) {
  for (const Segment& s : Segments()) g.S_Line(s.x1, s.y1, s.x2, s.y2);
}

void BM_Baseline_ToCharsFwrite(benchmark::State& state) {
  const std::string path = OutPath("t638-bench-baseline.txt").string();
  size_t bytes = 0;
  for (auto _ : state) {
    // Formatted anew in each iteration, so the time covers both making the text and writing it.
    const std::string s = BaselineText();
    // Binary mode keeps the C library from translating the line ends on Windows.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(s.data(), 1, s.size(), f) != s.size()) state.SkipWithError("write failed");
    if (f) std::fclose(f);
    bytes = s.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  std::filesystem::remove(path);
}

void BM_Writer_SLineAndSave(benchmark::State& state) {
  const std::filesystem::path path = OutPath("t638-bench-writer.txt");
  size_t bytes = 0;
  for (auto _ : state) {
    // A new store for each iteration keeps lines from piling up; its construction and release are
    // timed too.
    jw::TJGdata g;
    Fill(g);
    if (!g.SaveTempFile(path.u16string())) state.SkipWithError("SaveTempFile failed");
    bytes = std::filesystem::file_size(path);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  std::filesystem::remove(path);
}

// The two halves of the writer's time, to see where it goes.
void BM_Writer_SLineOnly(benchmark::State& state) {
  for (auto _ : state) {
    jw::TJGdata g;
    Fill(g);
    benchmark::DoNotOptimize(g.t_MemN);
  }
}

void BM_Writer_SaveOnly(benchmark::State& state) {
  const std::filesystem::path path = OutPath("t638-bench-save.txt");
  // Filled once before the loop, so the time is that of saving alone.
  jw::TJGdata g;
  Fill(g);
  for (auto _ : state)
    if (!g.SaveTempFile(path.u16string())) state.SkipWithError("SaveTempFile failed");
  std::filesystem::remove(path);
}

// Both sides must produce the same bytes, or the comparison means nothing.
void BM_Check_SameBytes(benchmark::State& state) {
  jw::TJGdata g;
  Fill(g);
  // Compared once, outside the timed loop, which is there only to give the library its iteration.
  const bool same = g.AnswerBytes() == BaselineText();
  for (auto _ : state) benchmark::DoNotOptimize(same);
  if (!same) state.SkipWithError("writer and baseline bytes differ");
}

}  // namespace

// Registered first, so in a plain run it also builds the segments before the timed cases need
// them.
BENCHMARK(BM_Check_SameBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ToCharsFwrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Writer_SLineAndSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Writer_SLineOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Writer_SaveOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
