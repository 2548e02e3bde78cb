// The quick number reader against ReadFloat, and its judgement of which
// fields are the very text FloatToText writes for their value (those a send
// passes on instead of printing): never one that is not, and the common
// forms of a drawing's numbers, which are.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/JwwQuickReal.h"
#include "gen_exchange.h"
#include "jw/MyFunc.h"
#include "jw/Numbers.h"
#include "jw/Utf.h"

#if defined(__x86_64__) || defined(_M_X64)
namespace {

using jw::detail::QuickDecimal;

// The field with the 16 readable units before its end the reader needs.
struct Field {
  std::u16string room;
  std::size_t size;
  explicit Field(const std::string& text) : room(16, u'x'), size(text.size()) { room += jw::Utf8ToUtf16(text); }
  const char16_t* at() const { return room.data() + room.size() - size; }
};

// Read quickly: the value, and whether the text is FloatToText's; false
// when the quick reader leaves it to ReadFloat.
bool Quick(const std::string& text, double& value, bool& shortest) {
  const Field f(text);
  QuickDecimal d;
  if (!jw::detail::QuickDecimalOf(f.at(), f.size, d)) return false;
  value = jw::detail::DecimalValue(d);
  shortest = jw::detail::IsShortestText(d, f.at(), f.size);
  return true;
}

void Check(const std::string& text) {
  double value = 0;
  bool shortest = false;
  if (!Quick(text, value, shortest)) return;
  const jw::NumberResult<double> r = jw::ReadFloat(jw::Utf8ToUtf16(text));
  ASSERT_TRUE(r.Ok()) << text;
  ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(r.value)) << text;
  if (shortest) {
    ASSERT_EQ(jw::Utf16ToUtf8(jw::FloatToText(value)), text) << "taken for its value's text";
  }
}

TEST(QuickNumbers, ReadAsReadFloatAndShortestOnlyWhenFloatToTextWritesThem) {
  const struct {
    const char* text;
    bool shortest;
  } table[] = {
      {"3531.99", true},  {"-16524.12", true}, {"7341", true},        {"0.5", true},       {"-0.5", true},
      {"0.0001", true},   {"0.00012", true},   {"1200", true},        {"123456789012345", true},
      {"12345678.123456", true},               {"0.00001", false},    {"0.00009", false},  {"1.50", false},
      {"5.", false},      {".5", false},       {"05", false},         {"00.5", false},     {"-0", false},
      {"0", false},       {"0.0", false},      {"1234567890123456", false},                {"-.5", false},
      {"99999999999999.9", true},  {"1000000000000000", false}, {"100000000000000.5", false},
      {"9999999999999.99", true},              {"100.", false},       {"-007", false},     {"0.000123", true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.text);
    double value = 0;
    bool shortest = true;
    if (Quick(c.text, value, shortest)) {
      EXPECT_EQ(shortest, c.shortest);
    } else {
      EXPECT_FALSE(c.shortest) << "a drawing's number left to ReadFloat";
    }
    Check(c.text);
  }
  // Random fields of digits, points and minus signs, now and then with the
  // units either side of the digits and other signs of a number, and the
  // texts FloatToText writes for short decimals of every size.
  gen::Rng rng{932};
  const char kUnits[] = "0123456789.-/:+eE";
  for (int i = 0; i < 200000; ++i) {
    const std::size_t units = i % 3 == 0 ? 12 : i % 3 == 1 ? 11 : sizeof kUnits - 1;
    std::string text;
    for (int n = 1 + static_cast<int>(rng.Next() % 16); n > 0; --n) {
      // Mostly digits even with the other units, so that quick fields occur.
      const bool other = units > 12 && rng.Next() % 8 == 0;
      text += kUnits[other ? 12 + rng.Next() % (units - 12) : rng.Next() % 11];
    }
    Check(text);
  }
  static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  int shortest = 0;
  for (int i = 0; i < 100000; ++i) {
    const auto m = static_cast<double>(rng.Next() % 100000000000000);
    const double v = m / kPow10[rng.Next() % 9] * ((rng.Next() & 1) != 0 ? -1 : 1);
    const std::string text = jw::Utf16ToUtf8(jw::FloatToText(v));
    double value = 0;
    bool isShortest = false;
    if (!Quick(text, value, isShortest)) continue;
    Check(text);
    shortest += isShortest ? 1 : 0;
    if (std::fabs(v) >= 1e-4 && text.find('E') == std::string::npos && text.size() <= 16) {
      EXPECT_TRUE(isShortest) << text << " is FloatToText's own";
    }
  }
  EXPECT_GT(shortest, 50000);
}

}  // namespace
#endif
