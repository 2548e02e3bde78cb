// An example's answer read as the host reads it, in process with the answer
// reader: examples_answer_check ANSWER EXCHANGE KINDS [--current-layer].
// Fails unless the answer reads cleanly, draws something, draws nothing but
// the kinds named (comma-separated: line, polyline, point, mark, circle,
// arc, text, dimension, solid, round-solid, ring-solid) and, with
// --current-layer, all of it on the host's current layer.
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "jw/JwwAnswer.h"
#include "jw/JwwGaibu.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(jw::AnswerKind::Count)> kKinds = {
    "line", "polyline", "point", "mark", "circle", "arc", "text", "dimension", "solid", "round-solid", "ring-solid"};

int Fail(const std::string& answer, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", answer.c_str(), why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 || (argc == 5 && std::string_view(argv[4]) != "--current-layer")) {
    std::fputs("usage: examples_answer_check ANSWER EXCHANGE KINDS [--current-layer]\n", stderr);
    return 2;
  }
  const std::string answer = argv[1];
  std::string exchange;
  if (jw::ReadFileBytes(jw::Utf8ToUtf16(argv[2]), exchange) != jw::ReadStatus::Ok)
    return Fail(argv[2], "cannot be read");
  std::array<bool, kKinds.size()> allowed{};
  const std::string kinds = std::string(argv[3]) + ",";
  for (std::size_t from = 0, comma; (comma = kinds.find(',', from)) != std::string::npos; from = comma + 1) {
    std::size_t k = 0;
    while (k < kKinds.size() && kKinds[k] != kinds.substr(from, comma - from)) ++k;
    if (k == kKinds.size()) return Fail(answer, "no kind '" + kinds.substr(from, comma - from) + "'");
    allowed[k] = true;
  }

  const jw::AnswerReport report = jw::ReadAnswerFile(jw::Utf8ToUtf16(answer), {.exchange = &exchange});
  if (report.status != jw::ReadStatus::Ok) return Fail(answer, "cannot be read");
  for (const jw::AnswerFinding& f : report.findings)
    std::fprintf(stderr, "%s:%lld: %s\n", answer.c_str(), static_cast<long long>(f.line), f.reason.c_str());
  if (!report.Clean()) return Fail(answer, "the host would not read it as meant");
  if (report.NoChange()) return Fail(answer, "no answer: the host's file is unchanged");
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    if (!allowed[k] && report.kinds[k] != 0)
      return Fail(answer, "draws a " + std::string(kKinds[k]) + ": " + report.Summary());
  }
  if (argc == 5) {
    jw::TJGdata host;
    if (host.LoadTempBytes(exchange) != jw::ReadStatus::Ok) return Fail(argv[2], "cannot be loaded");
    const int32_t current = host.CurLGrp * 16 + host.CurLay;
    for (const int32_t layer : report.layers) {
      if (layer != current) return Fail(answer, "draws beside the host's current layer: " + report.Summary());
    }
  }
  std::printf("%s: %s\n", answer.c_str(), report.Summary().c_str());
  return 0;
}
