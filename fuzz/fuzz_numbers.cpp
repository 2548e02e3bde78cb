// The number readers and printers. The input is read as a text (UTF-8) and,
// when long enough, its first bytes also as a raw Double and Integer.
//
// Properties:
// - a value printed by FloatToText and read back prints the same text again
//   (the 15-digit rounding loses nothing a second time);
// - IntToText and StrToIntSafe undo each other for every Integer;
// - a plain decimal integer text reads as the same value either way;
// - a real read by the grammar has the value from_chars gives its text;
// - a text a narrower syntax reads is read the same by every wider one.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "util/MyFunc.h"
#include "util/Numbers.h"
#include "util/Utf.h"

namespace {

using namespace jw;

void CheckFloatRoundTrip(double x) {
  if (!std::isfinite(x)) return;  // "INF" and "NAN" are not number texts
  const std::u16string t = FloatToText(x);
  FUZZ_CHECK(!t.empty() && t.size() <= 24);
  const double y = StrToFloatSafe(t);
  FUZZ_CHECK(FloatToText(y) == t);
  // Never further from x than the 15-digit rounding allows.
  if (x != 0) FUZZ_CHECK(std::fabs(y - x) <= std::fabs(x) * 5.1e-15 || std::fabs(x) < 1e-300);
}

void CheckIntRoundTrip(int32_t v) {
  const std::u16string t = IntToText(v);
  FUZZ_CHECK(StrToIntSafe(t) == v);
  FUZZ_CHECK(StrToFloatSafe(t) == static_cast<double>(v));
}

// Blanks, an optional sign, then decimal digits only.
bool IsPlainDecimal(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  return true;
}

// The quick conversion must give what the standard library gives.
void CheckAgainstFromChars(std::u16string_view text) {
  const NumberResult<double> r = ReadFloat(text);
  if (!r.Ok()) return;
  std::string narrow;  // what the grammar took is ASCII
  for (const char16_t c : text) {
    if (c != u' ' && c != u'+') narrow += static_cast<char>(c);
  }
  double v = 0;
  if (std::from_chars(narrow.data(), narrow.data() + narrow.size(), v).ec == std::errc())
    FUZZ_CHECK(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(r.value));
}

void CheckSyntaxesNest(std::u16string_view text) {
  const unsigned widening[] = {0, kMinusSign, kSigned, kSigned | kLeadingBlanks, kExchangeSyntax};
  for (size_t k = 0; k + 1 < std::size(widening); ++k) {
    const NumberResult<int32_t> narrow = ReadInt(text, widening[k]);
    if (narrow.Ok()) {
      const NumberResult<int32_t> wide = ReadInt(text, widening[k + 1]);
      FUZZ_CHECK(wide.Ok() && wide.value == narrow.value);
    }
    const NumberResult<double> real = ReadFloat(text, widening[k]);
    if (real.Ok()) {
      const NumberResult<double> wide = ReadFloat(text, widening[k + 1]);
      FUZZ_CHECK(wide.Ok() && wide.value == real.value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = Utf8ToUtf16(bytes);

  const double x = StrToFloatSafe(text);
  CheckFloatRoundTrip(x);
  const int32_t i = StrToIntSafe(text);
  CheckIntRoundTrip(i);
  if (i != 0 && IsPlainDecimal(text)) FUZZ_CHECK(x == static_cast<double>(i));
  CheckAgainstFromChars(text);
  CheckSyntaxesNest(text);

  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckFloatRoundTrip(raw);
    int32_t rawInt;
    std::memcpy(&rawInt, data, sizeof rawInt);
    CheckIntRoundTrip(rawInt);
  }
  return 0;
}
