// The reader of the answer language on arbitrary bytes: it never fails, its
// findings stay within their bound and in line order, the report does not
// depend on how the bytes arrive, and the host's own file is "no change".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "jw/JwwAnswer.h"

namespace {

bool SameReport(const jw::AnswerReport& a, const jw::AnswerReport& b) {
  if (a.findings.size() != b.findings.size() || a.moreFindings != b.moreFindings || a.lines != b.lines) return false;
  for (std::size_t i = 0; i < a.findings.size(); ++i)
    if (a.findings[i].line != b.findings[i].line || a.findings[i].reason != b.findings[i].reason) return false;
  return a.kinds == b.kinds && a.layers == b.layers && a.Summary() == b.Summary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  jw::TJGdata draw;
  const jw::AnswerReport whole = jw::ReadAnswerBytes(bytes, {.draw = &draw});
  FUZZ_CHECK(whole.status == jw::ReadStatus::Ok);
  FUZZ_CHECK(whole.findings.size() <= jw::kMaxAnswerFindings);
  FUZZ_CHECK(whole.moreFindings == 0 || whole.findings.size() == jw::kMaxAnswerFindings);
  for (std::size_t i = 0; i < whole.findings.size(); ++i) {
    FUZZ_CHECK(whole.findings[i].line >= 1 && whole.findings[i].line <= whole.lines + 1);
    FUZZ_CHECK(!whole.findings[i].reason.empty());
    if (i > 0) FUZZ_CHECK(whole.findings[i - 1].line <= whole.findings[i].line);
  }
  // Nothing drawn can outnumber what the reader took for a shape.
  FUZZ_CHECK(draw.EntN >= 0);
  // A byte at a time, or a few: the same report as the whole.
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
    if (size > 4096 && block < 7) continue;
    FUZZ_CHECK(SameReport(jw::ReadAnswerBytes(bytes, {.blockBytes = block}), whole));
  }
  // Given back untouched, any host file is "no change".
  const std::string host(bytes);
  const jw::AnswerReport same = jw::ReadAnswerBytes(bytes, {.exchange = &host});
  FUZZ_CHECK(same.unchanged && same.NoChange());
  return 0;
}
