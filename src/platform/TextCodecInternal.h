// Pieces shared by the portable codec and the two OS implementations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace jw::detail {

inline constexpr char16_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Widens the ASCII bytes at p (stopping at the first byte >= 0x80 or at
// end) into o. Both pointers are advanced. Eight bytes are tested at once:
// the exchange files are mostly ASCII numbers.
inline void WidenAscii(const unsigned char*& p, const unsigned char* end, char16_t*& o) {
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

// Narrows the ASCII code units at p (stopping at the first unit >= 0x80)
// into o. Both pointers are advanced.
inline void NarrowAscii(const char16_t*& p, const char16_t* end, char*& o) {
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

// UTF-8 <-> UTF-16 with U+FFFD for what does not decode (one per maximal
// ill-formed subsequence) and for unpaired surrogates.
void AppendUtf8Decoded(std::u16string& out, std::string_view bytes);
void AppendUtf8Encoded(std::string& out, std::u16string_view text);

// The ANSI code page, implemented per OS. Decoding appends to out and never
// fails; undecodable bytes become U+FFFD.
void AppendAnsiDecoded(std::u16string& out, std::string_view bytes);

}  // namespace jw::detail
