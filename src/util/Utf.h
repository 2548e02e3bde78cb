// UTF-8 <-> UTF-16 at the edges (files, paths, console): the one UTF-8 codec
// of the system. Never throws but for memory: bytes that do not decode
// become one U+FFFD per maximal ill-formed subsequence, and unpaired
// surrogates become U+FFFD.
#pragma once
#include <string>
#include <string_view>

namespace jw {

// What stands for a character that does not decode or encode.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf16ToUtf8(std::string& out, std::u16string_view text);

// Writes the code point c (at most U+10FFFF, no surrogate) as one to four
// bytes at out and returns past them.
inline char* EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace jw
