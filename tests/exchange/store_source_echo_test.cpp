// A number sent while loading is copied from the line it was read from only
// when the printer would write exactly that text: PrintsAsItself against
// PutFloatText itself, on a table of edges and on random texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "exchange/JwwSource.h"
#include "jw/Numbers.h"
#include "jw/Utf.h"
#include "util/FloatWriter.h"

namespace {

bool PrintsAsItself(const std::string& s) {
  const std::u16string u = jw::Utf8ToUtf16(s);
  return jw::detail::PrintsAsItself(u.data(), u.size());
}

std::string Printed(const std::string& s) {
  const jw::NumberResult<double> r = jw::ReadFloat(jw::Utf8ToUtf16(s));
  char buf[64];
  return std::string(buf, jw::PutFloatText(buf, r.value));
}

TEST(SourceEcho, TextsThatPrintAsThemselves) {
  struct Case {
    const char* text;
    bool itself;
  };
  const Case cases[] = {
      {"0", true},           {"7", true},          {"-7", true},          {"123456789", true},
      {"-3102.0227", true},  {"0.5", true},        {"-0.5", true},        {"0.0001", true},
      {"0.000105", true},    {"1.000001", true},   {"999999999.999999", true},
      {"-0", false},         {"00", false},        {"012", false},        {"1.50", false},
      {"1.", false},         {".5", false},        {"1234567890", false}, {"0.00009", false},
      {"0.00001", false},    {"1.0000001", false}, {"1e5", false},        {"+1", false},
      {"1,5", false},        {"", false},          {"-", false},          {"1.2.3", false},
      {"0.0", false},        {"-0.0001", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintsAsItself(c.text), c.itself) << c.text;
    if (c.itself) {
      EXPECT_EQ(Printed(c.text), c.text);
    }
  }
}

// Texts of every shape near the rule's edges: whenever the rule says a text
// prints as itself, the printer agrees.
TEST(SourceEcho, NeverClaimsATextThePrinterWouldChange) {
  std::mt19937_64 rng(638);
  const auto below = [&](uint64_t n) { return static_cast<int>(rng() % n); };
  int claimed = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string s;
    if (below(3) == 0) s += '-';
    const int whole = 1 + below(11);
    for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + (k == 0 && below(4) != 0 ? below(2) * below(10) : below(10)));
    if (below(4) != 0) {
      s += '.';
      const int fraction = below(9);
      for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + (below(3) == 0 ? 0 : below(10)));
    }
    if (!PrintsAsItself(s)) continue;
    ++claimed;
    ASSERT_EQ(Printed(s), s);
  }
  EXPECT_GT(claimed, 20000);
}

}  // namespace
