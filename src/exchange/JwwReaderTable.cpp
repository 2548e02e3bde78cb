// The classification of a line: the table of keys and field counts in the
// order the rows are tried, and the field counts a key accepts for lint.
#include <bit>
#include <string>

#include "exchange/JwwReaderInternal.h"
#include "exchange/JwwRecords.h"

namespace jw {
namespace {

using R = TJwwRecord;
using records::CountMatches;
using records::CountTest;
using records::KeyMatches;
using records::Row;
constexpr const auto& kRows = records::kRows;
constexpr std::size_t kRowCount = kRows.size();

// row order: a line is tried against those rows only. Row 0 ("file="
// anywhere) and the last row (any key) are tried apart.
constexpr std::array<uint64_t, 128> kRowsByFirst = [] {
  static_assert(kRowCount <= 64);
  std::array<uint64_t, 128> a{};
  for (std::size_t r = 1; r + 1 < kRowCount; ++r) a[kRows[r].key[0]] |= uint64_t{1} << r;
  return a;
}();


}  // namespace

TJwwRecord TJwwReader::Core::Classify() const noexcept { return ClassifyFields(Field(0), n_); }

TJwwRecord ClassifyFields(std::u16string_view f0, int32_t n) {
  // "file=" holds an "=", and an "=" is rare in field 0. A field 0 that
  // holds one is a line's only field, as the "=" turns separators off; on
  // lines of numbers, most of a drawing, it is not searched for.
  if (n == 1 && f0.find(u'=') != std::u16string_view::npos && KeyMatches(kRows[0], f0)) return kRows[0].rec;
  if (!f0.empty() && f0[0] < 128) {
    for (uint64_t rows = kRowsByFirst[f0[0]]; rows != 0; rows &= rows - 1) {
      const Row& row = kRows[static_cast<std::size_t>(std::countr_zero(rows))];
      if (KeyMatches(row, f0) && CountMatches(row, n)) return row.rec;
    }
  }
  return n == 4 ? R::Line : R::Ignored;
}

std::string TJwwReader::FieldCountsFor(std::u16string_view field0) noexcept try {
  std::string words;
  for (std::size_t r = 1; r + 1 < kRowCount; ++r) {
    const Row& row = kRows[r];
    if (row.count == CountTest::Any || !KeyMatches(row, field0)) continue;
    if (!words.empty()) words += " or ";
    if (row.count == CountTest::Ge) words += "at least ";
    words += std::to_string(row.n);
  }
  return words;
} catch (...) {
  return {};
}

}  // namespace jw
