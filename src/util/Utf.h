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

}  // namespace jw
