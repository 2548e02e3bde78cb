// UTF-8 <-> UTF-16 at the edges (files, paths, console). Never throws:
// bytes that do not decode and unpaired surrogates become U+FFFD.
#pragma once
#include <string>
#include <string_view>

namespace jw {

std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf16ToUtf8(std::string& out, std::u16string_view text);

}  // namespace jw
