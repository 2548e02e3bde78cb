#include "preview/SvgOut.h"

#include "util/Utf.h"

namespace jw::preview::detail {

void Out::Fixed(int64_t v, int decimals) {
  Room(32);
  if (v < 0) {
    buf_[n_++] = '-';
    v = -v;
  }
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, v / scale).ptr - buf_);
  int64_t frac = v % scale;
  if (frac == 0) return;
  int digits = decimals;
  while (frac % 10 == 0) {
    frac /= 10;
    --digits;
  }
  buf_[n_++] = '.';
  char tmp[24];
  const int len = static_cast<int>(std::to_chars(tmp, tmp + sizeof tmp, frac).ptr - tmp);
  for (int i = len; i < digits; ++i) buf_[n_++] = '0';
  std::memcpy(buf_ + n_, tmp, static_cast<std::size_t>(len));
  n_ += static_cast<std::size_t>(len);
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
