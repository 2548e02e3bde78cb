#include "preview/SvgOut.h"

#include "jw/Utf.h"

namespace jw::preview::detail {

void Out::Fixed(int64_t v, int decimals) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  Room(32);
  char* p = buf_ + n_;
  // v is within ±1e15 (Grid clamps): its negation cannot overflow.
  if (v < 0) *p++ = '-';
  uint64_t u = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  // The digits right to left, at least one before the point.
  char digits[24];
  char* const end = digits + sizeof digits;
  char* b = end;
  for (; u >= 100; u /= 100) {
    b -= 2;
    std::memcpy(b, kPairs + 2 * (u % 100), 2);
  }
  if (u >= 10) {
    b -= 2;
    std::memcpy(b, kPairs + 2 * u, 2);
  } else {
    *--b = static_cast<char>('0' + u);
  }
  while (end - b <= decimals) *--b = '0';
  const char* point = end - decimals;
  const char* last = end;
  while (last > point && last[-1] == '0') --last;
  const auto whole = static_cast<std::size_t>(point - b);
  std::memcpy(p, b, whole);
  p += whole;
  if (last > point) {
    *p++ = '.';
    std::memcpy(p, point, static_cast<std::size_t>(last - point));
    p += last - point;
  }
  n_ = static_cast<std::size_t>(p - buf_);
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
