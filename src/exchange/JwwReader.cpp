// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

bool TJGdata::OpenTempFile(const std::u16string& fn) { return false; }
void TJGdata::LoadTempBytes(std::string_view bytes) {}
void TJGdata::ParseTempLine(std::u16string_view line) {}

}  // namespace jw
