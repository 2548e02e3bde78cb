// The picture's bytes: a buffer in front of the sink, with the number, colour
// and XML text forms the picture uses.
#pragma once
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "preview/Svg.h"

namespace jw::preview::detail {

class Out {
 public:
  explicit Out(SvgSink& sink) : sink_(sink) {}

  bool Ok() const { return ok_; }

  void Flush() {
    if (n_ > 0 && ok_) ok_ = sink_.Put(std::string_view(buf_, n_));
    n_ = 0;
  }
  // Bytes made elsewhere, after those buffered, without copying them.
  void Pass(std::string_view s) {
    Flush();
    if (ok_ && !s.empty()) ok_ = sink_.Put(s);
  }
  // Room for k more bytes (k at most kRoom).
  void Room(std::size_t k) {
    if (n_ + k > sizeof buf_) Flush();
  }
  void Raw(std::string_view s) {
    // Mostly short literals: a copy of known length the compiler inlines.
    if (s.size() <= sizeof buf_ - n_) {
      std::memcpy(buf_ + n_, s.data(), s.size());
      n_ += s.size();
      return;
    }
    while (!s.empty()) {
      Room(std::min(s.size(), kRoom));
      const std::size_t k = std::min(s.size(), sizeof buf_ - n_);
      std::memcpy(buf_ + n_, s.data(), k);
      n_ += k;
      s.remove_prefix(k);
    }
  }
  void Char(char c) {
    Room(1);
    buf_[n_++] = c;
  }
  void Int(int64_t v) {
    Room(24);
    n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, v).ptr - buf_);
  }
  // A fixed-point number: v / 10^decimals, without trailing zeros.
  void Fixed(int64_t v, int decimals);
  void Colour(uint32_t rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    Room(7);
    buf_[n_++] = '#';
    for (int shift = 20; shift >= 0; shift -= 4) buf_[n_++] = kHex[(rgb >> shift) & 15];
  }
  // Text as XML character data or attribute value, UTF-8. Characters XML 1.0
  // forbids become U+FFFD. cssQuoted also escapes ' and \ for a quoted CSS
  // string.
  void Text(std::u16string_view s, bool cssQuoted = false);
  void Utf8Text(std::string_view s) {
    // Only texts the renderer builds: no markup characters, valid UTF-8.
    Raw(s);
  }

 private:
  static constexpr std::size_t kRoom = 4096;
  void Put(std::string_view s) {
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }

  SvgSink& sink_;
  bool ok_ = true;
  std::size_t n_ = 0;
  char buf_[1 << 15];
};

}  // namespace jw::preview::detail
