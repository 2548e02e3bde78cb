// PLACEHOLDER: replaced by the real implementation.
#include "platform/Platform.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace jw {
void DecodeText(std::string_view bytes, TextFile& out) {}
void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& fn) {}
std::vector<std::u16string> SplitLines(std::u16string_view text) { return {}; }
std::string EncodeLines(const std::vector<std::u16string>& lines, bool utf8WithBom) { return {}; }
}  // namespace jw
