// Decoding, line splitting and encoding of a large exchange file. The
// loader has to handle files of about 35 MB, mostly ASCII numbers with some
// Japanese text. The in-memory cases reuse their buffers; LoadTextFile and
// EncodeLines take fresh memory each time, as their callers do.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "jw/Platform.h"

namespace {

constexpr std::size_t kTargetBytes = 35u << 20;

// Lines as the host writes them: attribute records, many line entities and
// now and then a text in Japanese.
std::vector<std::u16string> SampleLines() {
  std::vector<std::u16string> lines;
  std::mt19937 rng(638);
  std::uniform_real_distribution<double> coord(-50000.0, 50000.0);
  std::size_t bytes = 0;
  auto number = [&](std::u16string& s) {
    char buf[32];
    const double v = static_cast<int>(coord(rng) * 10000) / 10000.0;
    char* e = std::to_chars(buf, buf + sizeof buf, v).ptr;
    for (char* c = buf; c < e; ++c) s += static_cast<char16_t>(*c);
  };
  for (unsigned i = 0; bytes < kTargetBytes; ++i) {
    std::u16string s;
    if (i % 50 == 0) {
      s = u"lg0";
    } else if (i % 50 == 1) {
      s = u"lc" + std::u16string(1, static_cast<char16_t>(u'1' + i % 9));
    } else if (i % 50 == 2) {
      s = u"ch ";
      number(s);
      s += u' ';
      number(s);
      s += u" 1 0 \"矩形の幅 ＭＳ ゴシック";
    } else {
      s = u" ";
      for (int k = 0; k < 4; ++k) {
        if (k) s += u' ';
        number(s);
      }
    }
    bytes += s.size() + 2;
    lines.push_back(std::move(s));
  }
  return lines;
}

const std::vector<std::u16string>& Lines() {
  static const auto lines = SampleLines();
  return lines;
}

const std::string& File(bool utf8) {
  static const std::string u = jw::EncodeLines(Lines(), true);
  static const std::string a = jw::EncodeLines(Lines(), false);
  return utf8 ? u : a;
}

void BM_DecodeText(benchmark::State& state) {
  const std::string& bytes = File(state.range(0) != 0);
  jw::TextFile f;
  for (auto _ : state) {
    jw::DecodeText(bytes, f);
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetLabel(state.range(0) ? "utf8" : "cp932");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodeUtf16(benchmark::State& state) {
  std::string bytes = "\xFF\xFE";
  jw::TextFile f;
  jw::DecodeText(File(true), f);
  bytes.append(reinterpret_cast<const char*>(f.text.data()), f.text.size() * 2);
  for (auto _ : state) {
    jw::DecodeText(bytes, f);
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ForEachLine(benchmark::State& state) {
  jw::TextFile f;
  jw::DecodeText(File(true), f);
  for (auto _ : state) {
    std::size_t n = 0;
    jw::ForEachLine(f.text, [&n](std::u16string_view line) { n += line.size(); });
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.text.size() * 2));
}

void BM_EncodeLines(benchmark::State& state) {
  const bool utf8 = state.range(0) != 0;
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = jw::EncodeLines(Lines(), utf8);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(utf8 ? "utf8" : "cp932");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// The whole load as the reader does it: fresh buffers every time, so the
// cost of first touching the memory is part of it.
void BM_LoadTextFile(benchmark::State& state) {
  const std::string path = "/tmp/bench_textcodec_" + std::to_string(state.range(0)) + ".txt";
  const std::u16string wpath(path.begin(), path.end());
  if (!jw::WriteFileAtomic(wpath, File(state.range(0) != 0))) state.SkipWithError("cannot write the sample file");
  std::size_t size = 0;
  for (auto _ : state) {
    jw::TextFile f;
    if (!jw::LoadTextFile(wpath, f)) state.SkipWithError("cannot load the sample file");
    size = f.text.size();
    benchmark::DoNotOptimize(f.text.data());
  }
  static_cast<void>(jw::DeleteFileSafe(wpath));  // a file left in the temporary folder harms nothing
  state.SetLabel(state.range(0) ? "utf8" : "cp932");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

BENCHMARK(BM_DecodeText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForEachLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLines)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
