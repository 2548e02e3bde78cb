#include "preview/SvgOut.h"

#include "jw/Utf.h"

namespace jw::preview::detail {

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
