// The classification of a line: the table of keys and field counts in the
// order the rows are tried, and the field counts a key accepts for lint.
#include <bit>
#include <string>

#include "exchange/JwwReaderInternal.h"

namespace jw {
namespace {

using R = TJwwRecord;

enum class KeyTest : uint8_t { Contains, Equals, Begins, Any };
enum class NTest : uint8_t { Any, Eq, Ge };

struct Row {
  KeyTest test;
  std::u16string_view key;
  NTest ntest;
  int32_t n;
  R rec;
};

// The classification, in the order the rows are tried. A key that matches
// but fails its field count goes on to the next rows.
constexpr Row kRows[] = {
    {KeyTest::Contains, u"file=", NTest::Any, 0, R::FileName},
    {KeyTest::Equals, u"hk", NTest::Ge, 2, R::AxisAngle},
    {KeyTest::Equals, u"hs", NTest::Ge, 17, R::LGrpScales},
    {KeyTest::Equals, u"hzs", NTest::Ge, 3, R::SheetSize},
    {KeyTest::Equals, u"hcw", NTest::Ge, 11, R::StyleWidths},
    {KeyTest::Equals, u"hch", NTest::Ge, 11, R::StyleHeights},
    {KeyTest::Equals, u"hcd", NTest::Ge, 11, R::StyleDValues},
    {KeyTest::Equals, u"hcc", NTest::Ge, 11, R::StyleColours},
    {KeyTest::Equals, u"bz", NTest::Any, 0, R::PaperSize},
    {KeyTest::Equals, u"hn", NTest::Ge, 5, R::Area},
    {KeyTest::Equals, u"hrgb", NTest::Ge, 9, R::ColourValues},
    {KeyTest::Begins, u"lgn", NTest::Any, 0, R::LGrpName},
    {KeyTest::Begins, u"lyn", NTest::Any, 0, R::LayName},
    {KeyTest::Begins, u"lg", NTest::Any, 0, R::LGrp},
    {KeyTest::Begins, u"ly", NTest::Any, 0, R::Lay},
    {KeyTest::Begins, u"lc", NTest::Any, 0, R::Col},
    {KeyTest::Begins, u"lt", NTest::Any, 0, R::Ltp},
    {KeyTest::Begins, u"lw", NTest::Any, 0, R::Wid},
    {KeyTest::Begins, u"cn$", NTest::Any, 0, R::Font},
    {KeyTest::Begins, u"cn", NTest::Any, 0, R::Style},
    {KeyTest::Begins, u"cc", NTest::Any, 0, R::BaseCode},
    {KeyTest::Equals, u"z1", NTest::Any, 0, R::AttrBit1},
    {KeyTest::Equals, u"z2", NTest::Any, 0, R::AttrBit2},
    {KeyTest::Equals, u"z3", NTest::Any, 0, R::AttrBit4},
    {KeyTest::Equals, u"z4", NTest::Any, 0, R::AttrBit8},
    {KeyTest::Equals, u"z5", NTest::Any, 0, R::AttrBit16},
    {KeyTest::Begins, u"pn", NTest::Any, 0, R::PointColour},
    {KeyTest::Equals, u"pl", NTest::Any, 0, R::CurveStart},
    {KeyTest::Equals, u"msg", NTest::Any, 0, R::DimStart},
    {KeyTest::Equals, u"#", NTest::Any, 0, R::End},
    {KeyTest::Begins, u"hp", NTest::Ge, 3, R::IndPoint},
    {KeyTest::Begins, u"hhp", NTest::Any, 0, R::IndPointStamp},
    {KeyTest::Equals, u"ci", NTest::Eq, 4, R::Circle},
    {KeyTest::Equals, u"ci", NTest::Ge, 8, R::Arc},
    {KeyTest::Equals, u"ch", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"cv", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"cs", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"cr", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"co", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"cp", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"ct", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"ck", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"cz", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"c2", NTest::Ge, 6, R::Text},
    {KeyTest::Equals, u"pt", NTest::Eq, 3, R::Point},
    {KeyTest::Equals, u"pt", NTest::Ge, 6, R::Mark},
    {KeyTest::Equals, u"BL", NTest::Ge, 4, R::Block},
    {KeyTest::Equals, u"sl", NTest::Eq, 5, R::Solid2},
    {KeyTest::Equals, u"sl", NTest::Eq, 7, R::Solid3},
    {KeyTest::Equals, u"sl", NTest::Ge, 9, R::Solid4},
    {KeyTest::Equals, u"sc", NTest::Ge, 9, R::SolidC},
    {KeyTest::Equals, u"se", NTest::Ge, 9, R::SolidE},
    {KeyTest::Equals, u"so", NTest::Ge, 9, R::SolidO},
    {KeyTest::Equals, u"sg", NTest::Ge, 9, R::SolidG},
    {KeyTest::Any, u"", NTest::Eq, 4, R::Line},
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// row order: a line is tried against those rows only. Row 0 ("file="
// anywhere) and the last row (any key) are tried apart.
constexpr std::array<uint64_t, 128> kRowsByFirst = [] {
  static_assert(kRowCount <= 64);
  std::array<uint64_t, 128> a{};
  for (std::size_t r = 1; r + 1 < kRowCount; ++r) a[kRows[r].key[0]] |= uint64_t{1} << r;
  return a;
}();


bool KeyMatches(const Row& r, std::u16string_view f0) {
  switch (r.test) {
    case KeyTest::Contains: return f0.find(r.key) != std::u16string_view::npos;
    case KeyTest::Equals: return f0 == r.key;
    case KeyTest::Begins: return f0.substr(0, r.key.size()) == r.key;
    case KeyTest::Any: return true;
  }
  return false;
}

bool CountMatches(const Row& r, int32_t n) {
  switch (r.ntest) {
    case NTest::Any: return true;
    case NTest::Eq: return n == r.n;
    case NTest::Ge: return n >= r.n;
  }
  return false;
}

}  // namespace

TJwwRecord TJwwReader::Core::Classify() const noexcept { return ClassifyFields(Field(0), n_); }

TJwwRecord ClassifyFields(std::u16string_view f0, int32_t n) {
  // "file=" holds an "=", and an "=" is rare in field 0.
  if (f0.find(u'=') != std::u16string_view::npos && KeyMatches(kRows[0], f0)) return kRows[0].rec;
  if (!f0.empty() && f0[0] < 128) {
    for (uint64_t rows = kRowsByFirst[f0[0]]; rows != 0; rows &= rows - 1) {
      const Row& row = kRows[std::countr_zero(rows)];
      if (KeyMatches(row, f0) && CountMatches(row, n)) return row.rec;
    }
  }
  return n == 4 ? R::Line : R::Ignored;
}

std::string TJwwReader::FieldCountsFor(std::u16string_view field0) noexcept try {
  std::string words;
  for (std::size_t r = 1; r + 1 < kRowCount; ++r) {
    const Row& row = kRows[r];
    if (row.ntest == NTest::Any || !KeyMatches(row, field0)) continue;
    if (!words.empty()) words += " or ";
    if (row.ntest == NTest::Ge) words += "at least ";
    words += std::to_string(row.n);
  }
  return words;
} catch (...) {
  return {};
}

}  // namespace jw
