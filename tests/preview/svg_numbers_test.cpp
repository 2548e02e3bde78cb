// The picture's fixed-point numbers against printf's: v / 10^decimals with
// its trailing zeros and a bare point left out, for every size of number the
// grid can hold.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "preview/SvgOut.h"

namespace {

struct StringSink : jw::preview::SvgSink {
  std::string bytes;
  bool Put(std::string_view b) override {
    bytes.append(b);
    return true;
  }
};

// The same number through printf, cut back by hand.
std::string Reference(int64_t v, int decimals) {
  const uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%0*" PRIu64, v < 0 ? "-" : "", u / scale, decimals, u % scale);
  std::string s = buf;
  while (s.back() == '0' && s.find('.') != std::string::npos) s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Fixed(int64_t v, int decimals) {
  StringSink sink;
  jw::preview::detail::Out out(sink);
  out.Fixed(v, decimals);
  out.Flush();
  return sink.bytes;
}

TEST(SvgNumbers, FixedAsPrintfWritesItWithoutTrailingZeros) {
  const struct {
    int64_t v;
    int decimals;
    const char* text;
  } table[] = {
      {0, 2, "0"},          {5, 2, "0.05"},       {50, 2, "0.5"},        {100, 2, "1"},
      {-5, 2, "-0.05"},     {-100, 2, "-1"},      {78828, 2, "788.28"},  {78820, 2, "788.2"},
      {78800, 2, "788"},    {12345, 0, "12345"},  {1, 5, "0.00001"},     {100000, 5, "1"},
      {123450, 5, "1.2345"}, {-1000000000000000, 2, "-10000000000000"}, {1000000000000000, 5, "10000000000"},
      {999999999999999, 3, "999999999999.999"},   {-7, 1, "-0.7"},       {10, 1, "1"},
  };
  for (const auto& c : table) {
    EXPECT_EQ(Fixed(c.v, c.decimals), c.text) << c.v << " / 10^" << c.decimals;
    EXPECT_EQ(Reference(c.v, c.decimals), c.text) << "the reference, " << c.v;
  }
  // Numbers of every length the grid clamps to (within ±1e15), mostly
  // short, as a picture's coordinates are, and many with trailing zeros.
  std::mt19937_64 random(638);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 16);
    uint64_t u = random() % 1000000000000000;
    for (int d = 15; d > digits; --d) u /= 10;
    if (random() % 3 == 0) u -= u % 100;
    const int64_t v = random() % 2 == 0 ? static_cast<int64_t>(u) : -static_cast<int64_t>(u);
    const int decimals = static_cast<int>(random() % 6);
    ASSERT_EQ(Fixed(v, decimals), Reference(v, decimals)) << v << " / 10^" << decimals;
  }
}

}  // namespace
