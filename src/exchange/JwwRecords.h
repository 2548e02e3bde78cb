// The records of the exchange format, described once. The reader classifies
// a line by kRows; the commands and the store keep their values in the
// ranges below; the answer reader (src/host) checks an answer's commands
// against the same rows, forms and ranges; the host-file writer refuses a
// state that they cannot express. Not part of the public interface.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "jw/JwwReader.h"

namespace jw::records {

// ---- keys and field counts ----

enum class KeyTest : uint8_t { Contains, Equals, Begins, Any };
enum class CountTest : uint8_t { Any, Eq, Ge };

struct Row {
  KeyTest test;
  std::u16string_view key;
  CountTest count;
  int32_t n;  // fields, the key included
  TJwwRecord rec;
};

// The text keys, indexed by the text kind code 0 to 9 (TJwwEntText::no).
inline constexpr std::array<std::u16string_view, 10> kTextKeys = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                                  u"cp", u"ct", u"ck", u"cz", u"c2"};
// The key a text of kind no is written with; unknown kinds are "ch".
constexpr std::u16string_view TextKey(int32_t no) { return no >= 1 && no <= 9 ? kTextKeys[static_cast<std::size_t>(no)] : kTextKeys[0]; }
// The kind of a text key, or -1.
constexpr int32_t TextKind(std::u16string_view key) {
  for (std::size_t k = 0; k < kTextKeys.size(); ++k)
    if (kTextKeys[k] == key) return static_cast<int32_t>(k);
  return -1;
}

// The classification, in the order the rows are tried: the first row whose
// key and field count match decides. A key that matches but fails its count
// goes on to the next rows; the last row takes any key.
inline constexpr auto kRows = [] {
  using R = TJwwRecord;
  using K = KeyTest;
  using C = CountTest;
  std::array<Row, 55> rows{};
  std::size_t i = 0;
  const auto add = [&](K test, std::u16string_view key, C count, int32_t n, R rec) { rows[i++] = {test, key, count, n, rec}; };
  add(K::Contains, u"file=", C::Any, 0, R::FileName);
  add(K::Equals, u"hk", C::Ge, 2, R::AxisAngle);
  add(K::Equals, u"hs", C::Ge, 17, R::LGrpScales);
  add(K::Equals, u"hzs", C::Ge, 3, R::SheetSize);
  add(K::Equals, u"hcw", C::Ge, 11, R::StyleWidths);
  add(K::Equals, u"hch", C::Ge, 11, R::StyleHeights);
  add(K::Equals, u"hcd", C::Ge, 11, R::StyleDValues);
  add(K::Equals, u"hcc", C::Ge, 11, R::StyleColours);
  add(K::Equals, u"bz", C::Any, 0, R::PaperSize);
  add(K::Equals, u"hn", C::Ge, 5, R::Area);
  add(K::Equals, u"hrgb", C::Ge, 9, R::ColourValues);
  add(K::Begins, u"lgn", C::Any, 0, R::LGrpName);
  add(K::Begins, u"lyn", C::Any, 0, R::LayName);
  add(K::Begins, u"lg", C::Any, 0, R::LGrp);
  add(K::Begins, u"ly", C::Any, 0, R::Lay);
  add(K::Begins, u"lc", C::Any, 0, R::Col);
  add(K::Begins, u"lt", C::Any, 0, R::Ltp);
  add(K::Begins, u"lw", C::Any, 0, R::Wid);
  add(K::Begins, u"cn$", C::Any, 0, R::Font);
  add(K::Begins, u"cn", C::Any, 0, R::Style);
  add(K::Begins, u"cc", C::Any, 0, R::BaseCode);
  add(K::Equals, u"z1", C::Any, 0, R::AttrBit1);
  add(K::Equals, u"z2", C::Any, 0, R::AttrBit2);
  add(K::Equals, u"z3", C::Any, 0, R::AttrBit4);
  add(K::Equals, u"z4", C::Any, 0, R::AttrBit8);
  add(K::Equals, u"z5", C::Any, 0, R::AttrBit16);
  add(K::Begins, u"pn", C::Any, 0, R::PointColour);
  add(K::Equals, u"pl", C::Any, 0, R::CurveStart);
  add(K::Equals, u"msg", C::Any, 0, R::DimStart);
  add(K::Equals, u"#", C::Any, 0, R::End);
  add(K::Begins, u"hp", C::Ge, 3, R::IndPoint);
  add(K::Begins, u"hhp", C::Any, 0, R::IndPointStamp);
  add(K::Equals, u"ci", C::Eq, 4, R::Circle);
  add(K::Equals, u"ci", C::Ge, 8, R::Arc);
  for (const std::u16string_view key : kTextKeys) add(K::Equals, key, C::Ge, 6, R::Text);
  add(K::Equals, u"pt", C::Eq, 3, R::Point);
  add(K::Equals, u"pt", C::Ge, 6, R::Mark);
  add(K::Equals, u"BL", C::Ge, 4, R::Block);
  add(K::Equals, u"sl", C::Eq, 5, R::Solid2);
  add(K::Equals, u"sl", C::Eq, 7, R::Solid3);
  add(K::Equals, u"sl", C::Ge, 9, R::Solid4);
  add(K::Equals, u"sc", C::Ge, 9, R::SolidC);
  add(K::Equals, u"se", C::Ge, 9, R::SolidE);
  add(K::Equals, u"so", C::Ge, 9, R::SolidO);
  add(K::Equals, u"sg", C::Ge, 9, R::SolidG);
  add(K::Any, u"", C::Eq, 4, R::Line);
  // Every row filled: a wrong size is no constant expression.
  if (i != rows.size()) throw "the rows do not fill the table";
  return rows;
}();

// Whether f0 starts with key's units; keys are a few units long, and a
// plain loop beats the general comparison on every line of a file.
constexpr bool StartsWithKey(std::u16string_view f0, std::u16string_view key) {
  if (f0.size() < key.size()) return false;
  for (std::size_t k = 0; k < key.size(); ++k)
    if (f0[k] != key[k]) return false;
  return true;
}

constexpr bool KeyMatches(const Row& r, std::u16string_view f0) {
  switch (r.test) {
    case KeyTest::Contains: return f0.find(r.key) != std::u16string_view::npos;
    case KeyTest::Equals: return f0.size() == r.key.size() && StartsWithKey(f0, r.key);
    case KeyTest::Begins: return StartsWithKey(f0, r.key);
    case KeyTest::Any: return true;
  }
  return false;
}

constexpr bool CountMatches(const Row& r, int32_t n) {
  switch (r.count) {
    case CountTest::Any: return true;
    case CountTest::Eq: return n == r.n;
    case CountTest::Ge: return n >= r.n;
  }
  return false;
}

// The records of the host's file that are no command: an answer that holds
// one changes nothing the host would take.
constexpr bool HostFileOnly(TJwwRecord r) {
  using R = TJwwRecord;
  switch (r) {
    case R::FileName: case R::AxisAngle: case R::LGrpScales: case R::SheetSize: case R::StyleWidths:
    case R::StyleHeights: case R::StyleDValues: case R::StyleColours: case R::ColourValues: case R::LGrpName:
    case R::LayName: case R::IndPoint: case R::IndPointStamp: case R::Block:
      return true;
    default:
      return false;
  }
}

// ---- values ----

struct Range {
  int32_t lo, hi;
  constexpr bool Holds(int32_t v) const { return v >= lo && v <= hi; }
};

// Layer groups and layers: one hexadecimal digit after "lg" or "ly". The
// commands write any number as it is given; the reader takes the last digit.
inline constexpr Range kLayerGroups{0, 15};
inline constexpr Range kLayers{0, 15};
// The host's colour codes: the standard ones, the extended ones, and 10, the
// colour given by an RGB value ("lc10 RGB").
inline constexpr Range kColours{1, 9};
inline constexpr Range kExtendedColours{101, 356};
inline constexpr int32_t kRgbColour = 10;
constexpr bool IsColourCode(int32_t c) { return kColours.Holds(c) || kExtendedColours.Holds(c); }
inline constexpr Range kLineTypes{1, 255};
// A width beyond its range is written as 0.
inline constexpr Range kWidths{0, 30000};
inline constexpr Range kTextStyles{0, 10};
// A text base code beyond its range is written as 0.
inline constexpr Range kBaseCodes{0, 8};
// RGB values red + 256 green + 65536 blue, and each part; beyond, 0.
inline constexpr Range kRgb{0, 0xFFFFFF};
inline constexpr Range kRgbParts{0, 255};
// A mark's code beyond its range is written as kDefaultMarkCode.
inline constexpr Range kMarkCodes{-7, 11};
inline constexpr int32_t kDefaultMarkCode = -3;
// The codes of the circular solids: "sc" takes all four, "se" 0 and 100.
inline constexpr std::array<int32_t, 4> kRoundSolidCodes = {0, 100, 5, -1};
constexpr bool RoundSolidCode(int32_t cod, bool sc) {
  return cod == kRoundSolidCodes[0] || cod == kRoundSolidCodes[1] ||
         (sc && (cod == kRoundSolidCodes[2] || cod == kRoundSolidCodes[3]));
}
// Indicated points are numbered 1 to 99. What follows the number says how
// the point was indicated (TJwwIndPoint::sta, the index here): nothing, "-",
// "ln", "ci" or "ch".
inline constexpr Range kIndicatedPoints{1, 99};
inline constexpr std::array<std::u16string_view, 5> kPointSuffixes = {u"", u"-", u"ln", u"ci", u"ch"};
// The fields a line keeps; the rest of a longer line is dropped.
inline constexpr int32_t kMaxFields = TJwwReader::kMaxFields;

// ---- tolerances: each side keeps its own ----

// The commands and the appends: points closer than this coincide, and a
// radius or flatness at or below it is zero.
inline constexpr double kDrawTolerance = 1e-10;
// The reader's reduction of solids whose corners coincide.
inline constexpr double kSolidReduceTolerance = 1e-12;

}  // namespace jw::records
