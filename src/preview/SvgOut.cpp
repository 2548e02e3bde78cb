#include "preview/SvgOut.h"

#include "jw/Utf.h"

namespace jw::preview::detail {

void Out::Fixed(int64_t v, int decimals) {
  static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  Room(32);
  char* p = buf_ + n_;
  // v is within ±1e15 (Grid clamps): its negation cannot overflow.
  if (v < 0) *p++ = '-';
  const uint64_t u = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  const uint64_t scale = kScale[decimals];
  p = std::to_chars(p, p + 24, u / scale).ptr;
  if (uint64_t frac = u % scale; frac != 0) {
    *p = '.';
    for (int i = decimals; i > 0; --i, frac /= 10) p[i] = static_cast<char>('0' + frac % 10);
    p += decimals;
    while (*p == '0') --p;
    ++p;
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
