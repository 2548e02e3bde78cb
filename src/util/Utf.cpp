// PLACEHOLDER: replaced by the real implementation.
#include "util/Utf.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace jw {
std::u16string Utf8ToUtf16(std::string_view bytes) { return {}; }
void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes) {}
std::string Utf16ToUtf8(std::u16string_view text) { return {}; }
void AppendUtf16ToUtf8(std::string& out, std::u16string_view text) {}
}  // namespace jw
