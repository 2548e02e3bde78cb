// Pieces shared by the portable codec and the two OS implementations.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jw::detail {

inline constexpr char16_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Widens the ASCII bytes at p (stopping at the first byte >= 0x80 or at
// end) into o. Both pointers are advanced. Whole blocks are tested at once:
// the exchange files are mostly ASCII numbers.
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

// The end of a run of non-ASCII characters that starts at p, in a code page
// whose lead bytes isLead tells, trail bytes included: the run stops at stop,
// or one byte past it to finish a character, but never beyond end. Short
// ASCII gaps (a blank between two words) are bridged so that mixed text goes
// to the converter in one call.
template <class IsLead>
const unsigned char* NonAsciiRunEnd(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                    IsLead isLead) {
  for (;;) {
    while (p < stop && *p >= 0x80) p += (isLead(*p) && end - p >= 2) ? 2 : 1;
    const unsigned char* q = p;
    const unsigned char* const limit = stop - q > 8 ? q + 8 : stop;
    while (q < limit && *q < 0x80) ++q;
    if (q >= limit) return p;
    p = q;
  }
}

// The same for code units on the way out, up to stop.
inline const char16_t* NonAsciiRunEnd(const char16_t* p, const char16_t* stop) {
  for (;;) {
    while (p < stop && *p >= 0x80) ++p;
    const char16_t* q = p;
    const char16_t* const limit = stop - q > 8 ? q + 8 : stop;
    while (q < limit && *q < 0x80) ++q;
    if (q >= limit) return p;
    p = q;
  }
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

// Reserves room for n more elements; a large buffer gets huge pages.
template <class String>
void ReserveMore(String& s, std::size_t n) {
  s.reserve(s.size() + n);
  const std::size_t bytes = s.capacity() * sizeof(typename String::value_type);
  if (bytes >= (std::size_t{4} << 20)) HintLargeBuffer(s.data(), bytes);
}

// How many code units of text are not ASCII: sizes the output buffers.
inline std::size_t CountNonAscii(std::u16string_view text) {
  std::size_t n = 0;
  for (const char16_t c : text) n += c >= 0x80;
  return n;
}

// UTF-8 <-> UTF-16 with U+FFFD for what does not decode (one per maximal
// ill-formed subsequence) and for unpaired surrogates.
void AppendUtf8Decoded(std::u16string& out, std::string_view bytes);
void AppendUtf8Encoded(std::string& out, std::u16string_view text);

// The ANSI code page, implemented per OS. Decoding appends to out and never
// fails; undecodable bytes become U+FFFD.
void AppendAnsiDecoded(std::u16string& out, std::string_view bytes);

}  // namespace jw::detail
