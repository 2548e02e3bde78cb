// Writes a realistic exchange file for the reader's benchmarks (see
// gen_exchange.h).
//
//   gen_exchange OUT [--cp932 | --utf16] [--entities N | --polylines N] [--seed S]
//                [--site | --texts | --curves]
//
// UTF-8 with its byte-order mark by default, CP932 with --cp932, UTF-16 LE
// with its mark with --utf16. With --polylines, N polylines each followed by
// one other entity. --site makes a site plan: other proportions of kinds and
// longer numbers; --texts mostly texts, --curves mostly circles and arcs.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "gen_exchange.h"

int main(int argc, char** argv) {
  const char* outPath = nullptr;
  bool cp932 = false, utf16 = false;
  long entities = 1000000;
  long polylines = 0;
  uint64_t seed = 638;
  const gen::Profile* profile = &gen::kPlan;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cp932") == 0) {
      cp932 = true;
    } else if (std::strcmp(argv[i], "--utf16") == 0) {
      utf16 = true;
    } else if (std::strcmp(argv[i], "--site") == 0) {
      profile = &gen::kSite;
    } else if (std::strcmp(argv[i], "--texts") == 0) {
      profile = &gen::kTexts;
    } else if (std::strcmp(argv[i], "--curves") == 0) {
      profile = &gen::kCurves;
    } else if (std::strcmp(argv[i], "--entities") == 0 && i + 1 < argc) {
      const std::string_view a = argv[++i];
      if (std::from_chars(a.data(), a.data() + a.size(), entities).ptr != a.data() + a.size()) entities = 0;
    } else if (std::strcmp(argv[i], "--polylines") == 0 && i + 1 < argc) {
      const std::string_view a = argv[++i];
      if (std::from_chars(a.data(), a.data() + a.size(), polylines).ptr != a.data() + a.size() || polylines <= 0)
        entities = 0;
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      const std::string_view a = argv[++i];
      std::from_chars(a.data(), a.data() + a.size(), seed);
    } else if (!outPath && argv[i][0] != '-') {
      outPath = argv[i];
    } else {
      outPath = nullptr;
      break;
    }
  }
  if (!outPath || entities <= 0 || (cp932 && utf16)) {
    std::fputs("usage: gen_exchange OUT [--cp932 | --utf16] [--entities N | --polylines N] [--seed S] "
               "[--site | --texts | --curves]\n",
               stderr);
    return 2;
  }

  std::string bytes =
      polylines > 0 ? gen::PolylineFile(polylines, cp932, seed, *profile)
                    : gen::ExchangeFile(entities, cp932, seed, *profile);
  if (utf16) {
    // The same text after a UTF-16 LE mark.
    const std::u16string text = jw::Utf8ToUtf16(std::string_view(bytes).substr(3));
    std::string le;
    le.reserve(2 + 2 * text.size());
    le.push_back('\xFF');
    le.push_back('\xFE');
    for (const char16_t c : text) {
      le.push_back(static_cast<char>(c & 0xFF));
      le.push_back(static_cast<char>(c >> 8));
    }
    bytes = std::move(le);
  }
  if (!jw::WriteFileAtomic(jw::Utf8ToUtf16(outPath), bytes)) {
    std::fprintf(stderr, "gen_exchange: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}
