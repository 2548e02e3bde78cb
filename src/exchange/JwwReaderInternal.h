// What the reader's own files share, beyond the class (JwwReader.h).
//   JwwReaderTable.cpp    the classification: keys, field counts, row order
//   JwwReaderSplit.cpp    one line into fields
//   JwwReaderLoad.cpp     files and bytes: encoding, blocks, pieces, lines
//   JwwReaderRecords.cpp  every record's effect on TJGdata
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/JwwReaderCore.h"

namespace jw {

// The forms of the splitter, made once in JwwReaderSplit.cpp: from UTF-8
// bytes or decoded text up to a line break, and one whole decoded line.
extern template std::size_t TJwwReader::Core::SplitUnits<char, true>(const char*, std::size_t);
extern template std::size_t TJwwReader::Core::SplitUnits<char16_t, true>(const char16_t*, std::size_t);
extern template std::size_t TJwwReader::Core::SplitUnits<char16_t, false>(const char16_t*, std::size_t);

// The record a line of n fields starting with f0 is taken for
// (TJwwReader::Classify): it depends on the fields alone, so either thread
// of a load may find it.
TJwwRecord ClassifyFields(std::u16string_view f0, int32_t n);

// Seam: while set, the splitting thread cannot be started, as when the
// system has no thread to give; loads take the one-thread path.
extern std::atomic<bool> threadStartFails;

}  // namespace jw
