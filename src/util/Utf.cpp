#include "jw/Utf.h"

#include <cstdint>

#include "util/CodecSupport.h"

namespace jw {

void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes) {
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + bytes.size();
  // A UTF-8 sequence never yields more code units than it has bytes.
  out.reserve(out.size() + bytes.size());
  detail::AppendInPieces<4096, 4096 + 4>(out, first, end, [end](const unsigned char*& p, const unsigned char* stop,
                                                                 char16_t*& o) {
    while (p < stop) {
      detail::WidenAscii(p, stop, o);
      if (p == stop) break;
      const unsigned lead = *p;
      int need;
      std::uint32_t cp;
      unsigned lo = 0x80, hi = 0xBF;  // allowed range of the next byte
      if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;       // overlong
        else if (lead == 0xED) hi = 0x9F;  // surrogates
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;       // overlong
        else if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
      } else {
        *o++ = kReplacementCharacter;
        ++p;
        continue;
      }
      ++p;
      bool ok = true;
      for (int k = 0; k < need; ++k) {
        if (p == end || *p < lo || *p > hi) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (*p & 0x3Fu);
        lo = 0x80;
        hi = 0xBF;
        ++p;
      }
      // One U+FFFD stands for the whole ill-formed prefix consumed so far;
      // decoding goes on at the byte that broke it.
      if (!ok) {
        *o++ = kReplacementCharacter;
      } else if (cp >= 0x10000) {
        cp -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        *o++ = static_cast<char16_t>(cp);
      }
    }
  });
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string s;
  AppendUtf8ToUtf16(s, bytes);
  return s;
}

void AppendUtf16ToUtf8(std::string& out, std::u16string_view text) {
  const char16_t* const end = text.data() + text.size();
  // Three bytes per unit at most; a surrogate pair takes four for two. A
  // piece may end between the halves of a pair: it then takes the low half too.
  detail::AppendInPieces<1024, 3 * 1024 + 4>(out, text.data(), end, [end](const char16_t*& p, const char16_t* stop,
                                                                           char*& o) {
    if (stop < end && detail::IsHighSurrogate(stop[-1]) && detail::IsLowSurrogate(*stop)) ++stop;
    detail::Utf8Met met;
    o = detail::PutUtf8<detail::LoneSurrogates::Replace, false>(p, stop, o, met);
    p = stop;
  });
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string s;
  AppendUtf16ToUtf8(s, text);
  return s;
}

}  // namespace jw
