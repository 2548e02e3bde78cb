// Pieces of the text codecs: the UTF-8 codec here (Utf.cpp) and the ANSI
// code page's in the platform. Texts are mostly ASCII numbers, so ASCII is
// taken a block at a time, and conversions write through a buffer on the
// stack rather than into a zero-filled string.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "jw/Utf.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jw::detail {

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The end of the ASCII bytes at p: the first byte >= 0x80, or end.
inline const unsigned char* AsciiEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const auto beyond = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    if (beyond != 0) return p + std::countr_zero(beyond);
    p += 16;
  }
#endif
  while (p < end && *p < 0x80) ++p;
  return p;
}

// Widens the ASCII bytes at p (stopping at the first byte >= 0x80 or at
// end) into o. Both pointers are advanced.
inline void WidenAscii(const unsigned char*& p, const unsigned char* end, char16_t*& o) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(v)) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
    p += 16;
    o += 16;
  }
#endif
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) break;
    for (int i = 0; i < 8; ++i) o[i] = p[i];
    p += 8;
    o += 8;
  }
  while (p < end && *p < 0x80) *o++ = *p++;
}

// Decodes UTF-8 from p to at least stop (a character that straddles stop
// is finished, reading no further than end) into o, which needs room for a
// unit per byte consumed. Ill-formed bytes become U+FFFD. Both pointers are
// advanced.
inline void DecodeUtf8(const unsigned char*& p, const unsigned char* stop, const unsigned char* end, char16_t*& o) {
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
}

#if defined(__SSE2__)
inline bool AllZero(__m128i v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// Narrows the ASCII code units at p (stopping at the first unit >= 0x80)
// into o. Both pointers are advanced.
inline void NarrowAscii(const char16_t*& p, const char16_t* end, char*& o) {
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  while (end - p >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    if (!AllZero(_mm_and_si128(_mm_or_si128(a, b), high))) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
    p += 16;
    o += 16;
  }
#endif
  while (end - p >= 4) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0xFF80FF80FF80FF80ull) break;
    for (int i = 0; i < 4; ++i) o[i] = static_cast<char>(p[i]);
    p += 4;
    o += 4;
  }
  while (p < end && *p < 0x80) *o++ = static_cast<char>(*p++);
}

// What the encoder writes for an unpaired surrogate: U+FFFD (a file for
// others to read), or the three bytes its code point would take (a text
// kept to be read back as it was given).
enum class LoneSurrogates { Replace, Keep };

// What PutUtf8 met on its way.
struct Utf8Met {
  bool beyondAscii = false;
  bool loneSurrogate = false;
};

// The UTF-8 of the code units [p, end) at o, returning past it: at most 3
// bytes a unit. With kWithoutControls the units below U+0020 are left out,
// and a surrogate pair stays a pair across them.
template <LoneSurrogates kLone, bool kWithoutControls>
inline char* PutUtf8(const char16_t* p, const char16_t* end, char* o, Utf8Met& met) {
  while (p < end) {
    if constexpr (!kWithoutControls) {
      NarrowAscii(p, end, o);
      if (p == end) break;
    }
    const char32_t c = *p++;
    if (c < 0x80) {
      if (!(kWithoutControls && c < 0x20)) *o++ = static_cast<char>(c);
      continue;
    }
    met.beyondAscii = true;
    if (IsHighSurrogate(static_cast<char16_t>(c))) {
      const char16_t* low = p;
      if constexpr (kWithoutControls)
        while (low < end && *low < 0x20) ++low;
      if (low < end && IsLowSurrogate(*low)) {
        o = EncodeUtf8(0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00u), o);
        p = low + 1;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      met.loneSurrogate = true;
      if constexpr (kLone == LoneSurrogates::Replace) {
        o = EncodeUtf8(kReplacementCharacter, o);
        continue;
      }
    }
    o = EncodeUtf8(c, o);
  }
  return o;
}

// Converts [p, end) piece by piece through a buffer on the stack and appends
// each piece to out. Resizing out first and writing into it would zero the
// whole buffer: a pass over memory as costly as the conversion itself.
// convert(p, stop, o) consumes from p to at least stop (it may finish a
// character that straddles stop, reading no further than end), writing at
// most kOut units to o; both pointers are advanced.
template <std::size_t kIn, std::size_t kOut, class In, class OutString, class Convert>
void AppendInPieces(OutString& out, const In* p, const In* end, Convert convert) {
  typename OutString::value_type buf[kOut];
  while (p < end) {
    const In* const stop = static_cast<std::size_t>(end - p) > kIn ? p + kIn : end;
    auto* o = buf;
    convert(p, stop, o);
    out.append(buf, static_cast<std::size_t>(o - buf));
  }
}

}  // namespace jw::detail
