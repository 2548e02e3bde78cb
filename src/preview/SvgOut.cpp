#include "preview/SvgOut.h"

#include <bit>

#include "jw/Utf.h"
#include "util/Digits.h"

namespace jw::preview::detail {

using jw::detail::kPow10;
using jw::detail::PutDigitPair;

void Out::Fixed(int64_t v, int decimals) {
  Room(32);
  char* p = buf_ + n_;
  // v is within ±1e15 (Grid clamps): its negation cannot overflow.
  if (v < 0) *p++ = '-';
  uint64_t u = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  // The fraction's trailing zeros are never written.
  int places = decimals;
  while (places > 0 && u % 10 == 0) {
    u /= 10;
    --places;
  }
  // The digits go straight to their places, right to left: first the
  // length, at least one digit before the point. About 1233/4096 of the
  // bits are digits, or one fewer.
  const int bits = 64 - std::countl_zero(u | 1);
  const int below = (bits * 1233) >> 12;
  const int digits = below + (u >= kPow10[below] ? 1 : 0);
  const int whole = digits > places ? digits - places : 1;
  char* const end = p + whole + (places > 0 ? 1 + places : 0);
  char* q = end;
  int k = places;
  for (; k >= 2; k -= 2, u /= 100) {
    q -= 2;
    PutDigitPair(q, u % 100);
  }
  if (k == 1) {
    *--q = static_cast<char>('0' + u % 10);
    u /= 10;
  }
  if (places > 0) *--q = '.';
  for (; u >= 100; u /= 100) {
    q -= 2;
    PutDigitPair(q, u % 100);
  }
  if (u >= 10) {
    q -= 2;
    PutDigitPair(q, u);
  } else {
    *--q = static_cast<char>('0' + u);
  }
  n_ = static_cast<std::size_t>(end - buf_);
}

void Out::Text(std::u16string_view s, bool cssQuoted) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    Room(8);
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
               c == 0xFFFF) {
      c = 0xFFFD;
    }
    switch (c) {
      case '&': Put("&amp;"); continue;
      case '<': Put("&lt;"); continue;
      case '>': Put("&gt;"); continue;
      case '"': Put("&quot;"); continue;
      // Tabs and line breaks in an attribute would be normalised to blanks.
      case 0x09: Put("&#9;"); continue;
      case 0x0A: Put("&#10;"); continue;
      case 0x0D: Put("&#13;"); continue;
      default: break;
    }
    if (cssQuoted && (c == '\'' || c == '\\')) buf_[n_++] = '\\';
    n_ = static_cast<std::size_t>(EncodeUtf8(c, buf_ + n_) - buf_);
  }
}

}  // namespace jw::preview::detail
