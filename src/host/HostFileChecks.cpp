// What the host-file writer says and checks besides writing.
#include "host/HostFileChecks.h"

#include "exchange/JwwEntityArrays.h"
#include "jw/Utf.h"

namespace jw::detail::hostfile {

const TJGdata& Fresh() {
  static const TJGdata fresh;
  return fresh;
}

// ---- numbers and texts as the records hold them ----

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string Num(double v) { return Wide(Chars(v)); }
std::u16string Dec(int64_t v) { return Wide(Chars(v)); }
// The same after the blank that separates fields.
std::u16string Spaced(double v) { return Wide(' ' + Chars(v)); }
std::u16string Spaced(int32_t v) { return Wide(' ' + Chars(v)); }
std::string Words(int64_t v) { return Chars(v); }
std::string Words(double v) { return Chars(v); }
std::string Words(int32_t v) { return Words(static_cast<int64_t>(v)); }
std::string Words(bool v) { return v ? "true" : "false"; }
std::string Words(const std::u16string& s) {
  std::string q(1, '\'');
  AppendUtf16ToUtf8(q, s.size() > 40 ? std::u16string_view(s).substr(0, 40) : std::u16string_view(s));
  q += s.size() > 40 ? "...'" : "'";
  return q;
}
// name[i], as dump names an entry.
std::string Indexed(std::string_view name, int64_t i) {
  std::string s(name);
  s += '[';
  s += Words(i);
  s += ']';
  return s;
}
std::string CodePoint(char16_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 0xF];
  return s;
}
std::string RangeText(const records::Range& r) { return Words(r.lo) + " to " + Words(r.hi); }
std::string EncodingName(TextEncoding e) {
  switch (e) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LE: return "UTF-16 LE";
    case TextEncoding::Utf16BE: return "UTF-16 BE";
    case TextEncoding::Ansi: break;
  }
  return "the ANSI code page";
}

std::string Encode(const std::vector<std::u16string>& lines, TextEncoding e) {
  if (e == TextEncoding::Utf8 || e == TextEncoding::Ansi) return EncodeLines(lines, e == TextEncoding::Utf8);
  const bool be = e == TextEncoding::Utf16BE;
  std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char16_t c) {
    const auto hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += be ? hi : lo;
    out += be ? lo : hi;
  };
  for (const std::u16string& l : lines) {
    for (const char16_t c : l) unit(c);
    unit(u'\r');
    unit(u'\n');
  }
  return out;
}

// The first character of s that does not come back from the encoding as
// it was, or npos.
std::size_t FirstLost(std::u16string_view s, TextEncoding e) {
  std::string bytes;
  std::u16string back;
  if (e == TextEncoding::Ansi) {
    AppendAnsi(bytes, s);
    AppendDecoded(back, bytes, e);
  } else {
    // Every Unicode encoding holds what UTF-8 holds: all but an unpaired
    // surrogate.
    back = Utf8ToUtf16(Utf16ToUtf8(s));
  }
  std::size_t i = 0;
  while (i < s.size() && i < back.size() && s[i] == back[i]) ++i;
  return i == s.size() && back.size() == s.size() ? std::u16string_view::npos : i;
}

// The names of the entity arrays by kind code.
const std::array<const char*, 16>& KindNames() {
  static const std::array<const char*, 16> names = [] {
    std::array<const char*, 16> n{};
    const TJGdata& g = Fresh();
    ForEachEntityArray(g, [&](const auto& arr, const int32_t&, int32_t kind) {
      mem::ForEachField([&](const auto& f) {
        if constexpr (requires { f.count; }) {
          if constexpr (std::is_same_v<std::decay_t<decltype(g.*f.p)>, std::decay_t<decltype(arr)>>)
            if (&(g.*f.p) == &arr) n[static_cast<std::size_t>(kind)] = f.name;
        }
      });
    });
    return n;
  }();
  return names;
}

std::string EntityPath(int32_t kind, int32_t i) { return Indexed(KindNames()[static_cast<std::size_t>(kind)], i); }

}  // namespace jw::detail::hostfile
