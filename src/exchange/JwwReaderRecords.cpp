// Every record's effect on TJGdata: the header and layer records, the
// working attributes, the curve and dimension brackets, indicated points and
// the entities.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "exchange/JwwAppend.h"
#include "exchange/JwwNumberTexts.h"
#include "exchange/JwwReaderCore.h"
#include "exchange/JwwReaderInternal.h"
#include "exchange/JwwRecords.h"
#include "jw/MyFunc.h"
#include "jw/Numbers.h"

namespace jw {
namespace {

using R = TJwwRecord;

}  // namespace

// ---- numbers ----

void TJwwReader::Core::NoteNumber(NumberStatus status, int32_t field, std::u16string_view text) {
  // notes_ is used unchecked, so callers test it first. Every failure but OutOfRange is reported
  // as NotNumber.
  notes_->Note(*owner_, status == NumberStatus::OutOfRange ? TJwwNote::OutOfRange : TJwwNote::NotNumber, field, text);
}

NumberResult<double> TJwwReader::Core::Real(int32_t k) const {
  // A batch holds its lines' numbers one after another, so an index of n_ or more would read the
  // next line's value. Field 0 counts only where the record starts with a number; record_ is set
  // whenever numbers_ is.
  const bool read = numbers_ != nullptr && k < n_ && (k > 0 || (k == 0 && FirstNumberField(*record_) == 0));
  if (read && !std::isnan(numbers_[k])) return {numbers_[k], NumberStatus::Ok};
  // numbers_ carries no status, so a field marked NaN is parsed here from its text to get one.
  return ReadFloat(Field(k));
}

double TJwwReader::Core::RealField(int32_t k) {
  const NumberResult<double> r = Real(k);
  if (r.Ok()) return r.value;
  if (notes_) NoteNumber(r.status, k, Field(k));
  // The record goes on with the 0: a circle whose field 2 is no number is still stored, with cy 0.
  return 0;
}

int32_t TJwwReader::Core::IntField(int32_t k) {
  // Integers are read from the text on every path, since the numbers read ahead are reals.
  const std::u16string_view t = Field(k);
  const NumberResult<int32_t> r = ReadInt(t);
  if (r.Ok()) return r.value;
  if (notes_) NoteNumber(r.status, k, t);
  return 0;
}

// A number glued to the key in field 0 (lc5, cn3, hhp12).
int32_t TJwwReader::Core::IntGluedToKey(std::u16string_view text) {
  const NumberResult<int32_t> r = ReadInt(text);
  if (r.Ok()) return r.value;
  // The note names field 0 but quotes only the part after the key, which is what failed to read.
  if (notes_) NoteNumber(r.status, 0, text);
  return 0;
}

// ---- entities ----

template <class T>
T& TJwwReader::Core::Append(TJwwArray<T>& arr, int32_t& count, int32_t kind) {
  // The entity is stored and counted first; the caller then fills in its values through the
  // returned reference.
  T& e = TJGdata::Steps::AppendEntity(g_, arr, count, kind);
  // Texts are kept only for a threaded load's batches, as Real keeps them.
  if (texts_ != nullptr && numbers_ != nullptr) texts_->EntityStored();
  return e;
}

// The attribute bits and the indicated-point stamp belong to one entity;
// every entity but a line also closes an open curve or dimension.
void TJwwReader::Core::EndEntity(bool keepBrackets) {
  // Attribute records add their bits with OR, so whatever stayed here would pass on to the next
  // entity.
  g_.w_.Attr = 0;
  g_.w_.IPNo = 0;
  // Only ReadLine keeps the brackets: a curve is made of several lines, and a dimension's line
  // comes before the text that completes it.
  if (!keepBrackets) {
    g_.w_.CrvFl = false;
    g_.w_.DimFl = false;
  }
}

void TJwwReader::Core::FillText(TJwwEntText& t, int32_t no) {
  TJGdata& g = g_;
  // A dimension's text is a part of its entity with attributes of its own, so they are fetched
  // here for both uses of this method.
  TJGdata::Steps::GetWorkAttr(g, t.att);
  t.no = no;
  TJGdata::Steps::StyleText(g, t);
  t.x1 = RealField(1);
  t.y1 = RealField(2);
  t.x2 = RealField(3);
  t.y2 = RealField(4);
  t.fo = g.w_.Font;
  t.st = Field(5);
}

void TJwwReader::Core::ReadSolid(int32_t n) {
  TJGdata& g = g_;
  // n counts the key and two coordinates for each corner: 5 fields are 2 corners, 7 are 3 and 9
  // are 4. Corners are numbered from 1, leaving element 0 of x and y unused; corner 3 comes from
  // fields 5 and 6.
  const int pts = n == 5 ? 2 : n == 7 ? 3 : 4;
  double x[5] = {}, y[5] = {};
  for (int p = 1; p <= pts; ++p) {
    x[p] = RealField(2 * p - 1);
    y[p] = RealField(2 * p);
  }
  // The reader's own tolerance, tighter than the writer's.
  constexpr double tol = records::kSolidReduceTolerance;
  // Two corners are the same when they differ by no more than the tolerance on each axis taken
  // alone, not by their distance.
  const auto same = [&](int a, int b) { return std::fabs(x[a] - x[b]) <= tol && std::fabs(y[a] - y[b]) <= tol; };
  // keep lists the corners to store and k says how many. Until pick replaces them they stand for
  // all the corners read, so a two-corner solid goes through unchanged.
  int keep[4] = {1, 2, 3, 4};
  int k = pts;
  const auto pick = [&](std::initializer_list<int> ps) {
    k = 0;
    for (int p : ps) keep[k++] = p;
  };
  // Coinciding corners turn a solid into one of fewer corners. For three corners that all coincide
  // the first test wins and keeps 1 and 3.
  if (pts == 3) {
    if (same(1, 2)) pick({1, 3});
    else if (same(2, 3)) pick({1, 2});
  } else if (pts == 4) {
    // The tests that leave two corners come before those that leave three, because a single pair
    // also matches in their cases. Corners (0,0), (0,0), (5,0), (5,0) reach the third test and
    // become a two-corner solid from (0,0) to (5,0); testing corner 4 against 3 first would have
    // stored a triangle with two equal corners.
    if (same(1, 2) && same(1, 3)) pick({1, 4});
    else if (same(2, 3) && same(2, 4)) pick({1, 2});
    else if (same(1, 2) && same(3, 4)) pick({1, 3});
    else if (same(4, 1) || same(4, 2) || same(4, 3)) pick({1, 2, 3});
    else if (same(3, 1) || same(3, 2)) pick({1, 2, 4});
    else if (same(2, 1)) pick({1, 3, 4});
  }
  // The number of corners left, not the record's, chooses the array. The colour comes from SlCol,
  // which ReadWorkingAttribute sets, and not from the working colour of lines.
  if (k == 2) {
    TJwwEntSld2& e = Append(g.EntSld2, g.EntSld2N, kEntSld2);
    e.Color = g.w_.SlCol;
    e.x1 = x[keep[0]], e.y1 = y[keep[0]], e.x2 = x[keep[1]], e.y2 = y[keep[1]];
  } else if (k == 3) {
    TJwwEntSld3& e = Append(g.EntSld3, g.EntSld3N, kEntSld3);
    e.Color = g.w_.SlCol;
    e.x1 = x[keep[0]], e.y1 = y[keep[0]], e.x2 = x[keep[1]], e.y2 = y[keep[1]];
    e.x3 = x[keep[2]], e.y3 = y[keep[2]];
  } else {
    TJwwEntSld4& e = Append(g.EntSld4, g.EntSld4N, kEntSld4);
    e.Color = g.w_.SlCol;
    // k is still 4 only when nothing was picked, so the corners are taken in their order without
    // keep.
    e.x1 = x[1], e.y1 = y[1], e.x2 = x[2], e.y2 = y[2], e.x3 = x[3], e.y3 = y[3], e.x4 = x[4], e.y4 = y[4];
  }
  EndEntity(false);
}

void TJwwReader::Core::ReadRoundSolid(TJwwRecord r) {
  TJGdata& g = g_;
  // Both entity types share these eight members, so one generic lambda fills either. Field 8 is
  // left to the cases: an integer fl for SolidC and SolidE, a real ri for SolidO and SolidG.
  const auto fill = [&](auto& e) {
    e.Color = g.w_.SlCol;
    e.cx = RealField(1), e.cy = RealField(2), e.cr = RealField(3), e.he = RealField(4), e.ka = RealField(5), e.sa = RealField(6), e.da = RealField(7);
  };
  switch (r) {
    case R::SolidC: {
      TJwwEntSldC& e = Append(g.EntSldC, g.EntSldCN, kEntSldC);
      fill(e);
      e.fl = IntField(8);
      break;
    }
    case R::SolidE: {
      TJwwEntSldC& e = Append(g.EntSldE, g.EntSldEN, kEntSldE);
      fill(e);
      e.fl = IntField(8);
      break;
    }
    case R::SolidO: {
      TJwwEntSldD& e = Append(g.EntSldO, g.EntSldON, kEntSldO);
      fill(e);
      e.ri = RealField(8);
      break;
    }
    default: {
      TJwwEntSldD& e = Append(g.EntSldG, g.EntSldGN, kEntSldG);
      fill(e);
      e.ri = RealField(8);
      break;
    }
  }
  EndEntity(false);
}

// A layer-group or layer name: the rest of field 0 after its key, then every
// further field after one space.
std::u16string TJwwReader::Core::JoinName() const {
  // The splitter has taken the name apart at its separators, so it is put together again: a
  // three-unit key followed by "Roof", then a field "plan", gives "Roof plan".
  std::u16string name(Field(0).substr(3));
  for (int32_t k = 1; k < n_; ++k) {
    name += u' ';
    name += Field(k);
  }
  return name;
}

// ---- one line ----

void TJwwReader::Core::Interpret() {
  // On a threaded load the record was found along with the numbers read ahead; otherwise it is
  // worked out from the current fields.
  const TJwwRecord rec = record_ != nullptr ? *record_ : Classify();
  // The groups must match the methods they call: several of those take their last record in a
  // default branch, so a record added to a group here without a case of its own there would be
  // handled as that one, in ReadHeader as ColourValues.
  switch (rec) {
    case R::FileName:
    case R::AxisAngle:
    case R::LGrpScales:
    case R::SheetSize:
    case R::StyleWidths:
    case R::StyleHeights:
    case R::StyleDValues:
    case R::StyleColours:
    case R::PaperSize:
    case R::Area:
    case R::ColourValues:
      ReadHeader(rec);
      break;
    case R::LGrpName:
    case R::LayName:
    case R::LGrp:
    case R::Lay:
      ReadLayer(rec);
      break;
    case R::Col:
    case R::Ltp:
    case R::Wid:
    case R::Font:
    case R::Style:
    case R::BaseCode:
    case R::AttrBit1:
    case R::AttrBit2:
    case R::AttrBit4:
    case R::AttrBit8:
    case R::AttrBit16:
    case R::PointColour:
      ReadWorkingAttribute(rec);
      break;
    case R::CurveStart:
    case R::DimStart:
    case R::End:
      ReadBracket(rec);
      break;
    case R::IndPoint:
    case R::IndPointStamp:
      ReadIndicatedPoint(rec);
      break;
    case R::Circle:
    case R::Arc:
    case R::Text:
    case R::Point:
    case R::Mark:
    case R::Block:
      ReadEntity(rec);
      break;
    case R::Solid2:
    case R::Solid3:
    case R::Solid4:
      ReadSolid(rec == R::Solid2 ? 5 : rec == R::Solid3 ? 7 : 9);
      break;
    case R::SolidC:
    case R::SolidE:
    case R::SolidO:
    case R::SolidG:
      ReadRoundSolid(rec);
      break;
    case R::Line:
      ReadLine();
      break;
    case R::Ignored:
      // An empty line gives no note. For others, a key with no field counts is NoRecord, and a
      // known key with the wrong number of fields is FieldCount; -1 says that no single field is
      // meant.
      if (notes_ && !(n_ == 1 && Field(0).empty()))
        notes_->Note(*owner_, FieldCountsFor(Field(0)).empty() ? TJwwNote::NoRecord : TJwwNote::FieldCount, -1, Field(0));
      break;
  }
}

// The drawing as a whole: file name, axis angle, scales, sheet, text styles,
// paper size, area, colour values.
void TJwwReader::Core::ReadHeader(TJwwRecord rec) {
  TJGdata& g = g_;
  switch (rec) {
    case R::FileName: {
      const std::u16string_view f0 = Field(0);
      // The name follows a prefix of five units. The size is tested because substr throws when it
      // starts past the end.
      g.ZumenFile.assign(f0.size() > 5 ? f0.substr(5) : std::u16string_view());
      break;
    }
    case R::AxisAngle:
      g.Jikukaku = RealField(1);
      break;
    case R::LGrpScales:
      // Scales are numbered from 0 but fields from 1, after the key: group 0 takes field 1 and
      // group 15 takes field 16.
      for (int32_t k = 0; k < 16; ++k) g.LGrpScale[static_cast<std::size_t>(k)] = RealField(k + 1);
      break;
    case R::SheetSize:
      g.ZumenXsize = RealField(1);
      g.ZumenYsize = RealField(2);
      break;
    case R::StyleWidths:
      // Styles 1 to 10 match the field numbers directly. Each of the four style records fills one
      // member, so they may come in any order; the free style 0 is left to ReadStyle.
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].W = RealField(k);
      break;
    case R::StyleHeights:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].H = RealField(k);
      break;
    case R::StyleDValues:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].D = RealField(k);
      break;
    case R::StyleColours:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].C = IntField(k);
      break;
    case R::PaperSize:
      // Only the presence of this record counts; its fields are not read.
      g.Zusun = true;
      break;
    case R::Area:
      g.AreaX1 = RealField(1);
      g.AreaY1 = RealField(2);
      g.AreaX2 = RealField(3);
      g.AreaY2 = RealField(4);
      break;
    default: {  // R::ColourValues
      // Values beyond the table's 356 entries are dropped.
      const int32_t last = std::min<int32_t>(n_ - 1, static_cast<int32_t>(g.RGB.size()) - 1);
      // Entry 0 is not written, and a short line leaves the entries after its last value as they
      // were. With 4 fields entries 1 to 3 are set; with 400, entries 1 to 355.
      for (int32_t k = 1; k <= last; ++k) g.RGB[static_cast<std::size_t>(k)] = IntField(k);
      break;
    }
  }
}

// Layer-group and layer names, and the layer group and layer records.
void TJwwReader::Core::ReadLayer(TJwwRecord rec) {
  TJGdata& g = g_;
  if (rec == R::LGrpName) {
    // The name goes to the group that the last layer-group record selected, so that record has to
    // come first.
    if (g.LGrpName.Valid(g.w_.LGrp)) g.LGrpName[g.w_.LGrp] = JoinName();
    return;
  }
  if (rec == R::LayName) {
    // Group and layer are checked apart, since the combined index cannot tell: group 2, layer 5 is
    // 37, but group 1 with a layer of 16 would give 32, which is layer 0 of group 2.
    if (g.w_.LGrp >= 0 && g.w_.LGrp < 16 && g.w_.Lay >= 0 && g.w_.Lay < 16 && g.LayName.Valid(g.w_.LGrp * 16 + g.w_.Lay))
      g.LayName[g.w_.LGrp * 16 + g.w_.Lay] = JoinName();
    return;
  }
  // One hexadecimal digit after the key; anything else reads as 0.
  const std::u16string_view digit = Field(0).substr(2, 1);
  // The leading $ has ReadInt take the digit as hexadecimal, so "A" gives 10. When the digit is
  // absent only the $ is passed on, not the null unit after it.
  const char16_t hex[2] = {u'$', digit.empty() ? u'\0' : digit[0]};
  const NumberResult<int32_t> r = ReadInt(std::u16string_view(hex, 1 + digit.size()));
  const int32_t v = r.Ok() ? r.value : 0;
  if (!r.Ok() && notes_) notes_->Note(*owner_, TJwwNote::NotNumber, 0, digit);
  if (rec == R::LGrp) {
    // The flag lets one record alone set the host's current group; later ones change only the
    // working group.
    if (g.w_.FlgLGrp) {
      g.CurLGrp = v;
      g.w_.FlgLGrp = false;
    }
    g.w_.LGrp = v;
    // The state is optional: a record without it selects the group and leaves its stored state
    // alone.
    if (n_ >= 2 && g.LGrpStat.Valid(v)) g.LGrpStat[v] = IntField(1);
  } else {
    if (g.w_.FlgLay) {
      g.CurLay = v;
      g.w_.FlgLay = false;
    }
    g.w_.Lay = v;
    // The layer belongs to the working group, so the group's record must precede those of its
    // layers.
    if (n_ >= 2 && g.w_.LGrp >= 0 && g.w_.LGrp < 16 && g.LayStat.Valid(g.w_.LGrp * 16 + v))
      g.LayStat[g.w_.LGrp * 16 + v] = IntField(1);
  }
  // Selecting a group or layer ends an open curve but not an open dimension. The name records
  // returned earlier and end neither.
  g.w_.CrvFl = false;
}

// The attributes that apply to the entities after them; the first of each
// kind is also the host's current one.
void TJwwReader::Core::ReadWorkingAttribute(TJwwRecord rec) {
  TJGdata& g = g_;
  const std::u16string_view f0 = Field(0);
  switch (rec) {
    case R::Col: {
      const int32_t v = IntGluedToKey(f0.substr(2));
      if (g.w_.FlgCol) {
        g.CurCol = v;
        g.w_.FlgCol = false;
      }
      g.w_.Col = v;
      // Colour 10 may bring a second value, the colour of the solids that follow; without it SlCol
      // keeps its last value.
      if (v == 10 && n_ >= 2) g.w_.SlCol = IntField(1);
      break;
    }
    case R::Ltp: {
      const int32_t v = IntGluedToKey(f0.substr(2));
      if (g.w_.FlgLtp) {
        g.CurLtp = v;
        g.w_.FlgLtp = false;
      }
      g.w_.Ltp = v;
      break;
    }
    case R::Wid: {
      const int32_t v = IntGluedToKey(f0.substr(2));
      if (g.w_.FlgWid) {
        g.CurWid = v;
        g.w_.FlgWid = false;
      }
      g.w_.Wid = v;
      g.WidF = true;
      break;
    }
    case R::Font: {
      const std::u16string_view s = f0.substr(3);
      // Here the empty string takes the place of a flag: the first font with a name becomes the
      // current one, and an empty name leaves that open.
      if (g.CurFont.empty()) g.CurFont.assign(s);
      g.w_.Font.assign(s);
      break;
    }
    case R::Style:
      ReadStyle();
      break;
    case R::BaseCode: {
      int32_t v = IntGluedToKey(f0.substr(2, 1));
      // A single unit is read, and only 0 to 8 are kept: 9 becomes 0.
      if (v < 0 || v > 8) v = 0;
      g.w_.Mbs = v;
      break;
    }
    case R::PointColour:
      // This colour is used by points and marks alone; other entities do not take it.
      g.w_.PtCol = IntGluedToKey(f0.substr(2));
      break;
    // The attribute bits belong to the next entity alone and leave an open
    // curve open.
    case R::AttrBit1: g.w_.Attr |= 1; return;
    // Bits from several records add up: 2 and then 8 leave 10, until EndEntity clears them.
    case R::AttrBit2: g.w_.Attr |= 2; return;
    case R::AttrBit4: g.w_.Attr |= 4; return;
    case R::AttrBit8: g.w_.Attr |= 8; return;
    default: g.w_.Attr |= 16; return;  // R::AttrBit16
  }
  // Lines after any of the other attributes get curve number 0 until a new curve starts. An open
  // dimension stays open, so its text may have attributes other than its line's.
  g.w_.CrvFl = false;
}

// "cn": a text style number glued to the key, and for the free style 0 its
// four values.
void TJwwReader::Core::ReadStyle() {
  TJGdata& g = g_;
  const int32_t v = IntGluedToKey(Field(0).substr(2));
  // The free style needs the key and all four values; with fewer fields, style 0 is selected and
  // the earlier free values stay.
  const bool free = v == 0 && n_ >= 5;
  double mw = 0, mh = 0, md = 0;
  int32_t mc = 0;
  // The values are read once into locals although two places may take them, so a bad one is noted
  // once.
  if (free) {
    mw = RealField(1);
    mh = RealField(2);
    md = RealField(3);
    mc = IntField(4);
  }
  if (g.w_.FlgMjs) {
    g.CurMjs = v;
    if (free) {
      g.CurMjsW = mw;
      g.CurMjsH = mh;
      g.CurMjsD = md;
      g.CurMjsC = mc;
    }
    g.w_.FlgMjs = false;
  }
  g.w_.Mjs = v;
  if (free) {
    g.w_.MjsW = mw;
    g.w_.MjsH = mh;
    g.w_.MjsD = md;
    g.w_.MjsC = mc;
  }
}

// "pl", "msg" and "#": curves and dimensions open and close.
void TJwwReader::Core::ReadBracket(TJwwRecord rec) {
  TJGdata& g = g_;
  switch (rec) {
    case R::CurveStart:
      // The number goes up at the start, so each curve's lines carry a number different from the
      // curve before. Curve and dimension are never open together: opening one closes the other.
      ++g.w_.CrvNo;
      g.w_.CrvFl = true;
      g.w_.DimFl = false;
      break;
    case R::DimStart:
      g.w_.DimFl = true;
      g.w_.CrvFl = false;
      // Starting afresh here ties the DimWithoutLine note to this dimension and not to an earlier
      // one.
      dimLine_ = false;
      break;
    default:  // R::End
      g.w_.CrvFl = false;
      g.w_.DimFl = false;
      break;
  }
}

// "hp": one of the host's indicated points; "hhp": the number of the point
// that the next entity was indicated with.
void TJwwReader::Core::ReadIndicatedPoint(TJwwRecord rec) {
  TJGdata& g = g_;
  const std::u16string_view f0 = Field(0);
  if (rec == R::IndPointStamp) {
    // By default the length runs past the end, which substr cuts off. With a suffix at position 5,
    // as in "hhp12" and two letters, it becomes 5 - 3 = 2 and the number is "12".
    std::size_t len = f0.size();
    // The stamp's number ends before a suffix of two letters ("-" is no end).
    for (std::size_t k = 2; k < records::kPointSuffixes.size(); ++k) {
      const std::size_t p = f0.find(records::kPointSuffixes[k]);
      if (p != std::u16string_view::npos && p >= 3) len = p - 3;
    }
    g.w_.IPNo = IntGluedToKey(f0.substr(3, len));
    return;
  }
  std::u16string_view number = f0.substr(2);
  int32_t sta = 0;
  // The last suffix found decides.
  for (std::size_t k = 1; k < records::kPointSuffixes.size(); ++k) {
    const std::size_t p = f0.find(records::kPointSuffixes[k]);
    if (p == std::u16string_view::npos) continue;
    // Positions count from the start of the field, key included: for "hp7" and a suffix at
    // position 3, one unit is taken from position 2.
    number = p >= 2 ? f0.substr(2, p - 2) : std::u16string_view();
    // The state stored is the suffix's place in the table, 0 for none, so reordering
    // kPointSuffixes would change what the points say.
    sta = static_cast<int32_t>(k);
  }
  const int32_t n = StrToIntSafe(number);
  // A number outside the allowed range or the array drops the whole point: its coordinates are not
  // even read.
  if (!records::kIndicatedPoints.Holds(n) || !g.IPoints.Valid(n)) {
    if (notes_) notes_->Note(*owner_, TJwwNote::PointNumber, 0, number);
    return;
  }
  TJwwIndPoint& ip = g.IPoints[n];
  ip.flg = true;
  ip.x = RealField(1);
  ip.y = RealField(2);
  ip.sta = sta;
  // Accepted records are counted, not distinct points: point 3 given twice adds 2, and the later
  // values stand.
  ++g.IPointN;
}

// Circles, arcs, texts (and the text that closes a dimension), points,
// marks and blocks.
void TJwwReader::Core::ReadEntity(TJwwRecord rec) {
  TJGdata& g = g_;
  switch (rec) {
    case R::Circle: {
      TJwwEntCircle& e = Append(g.EntCirc, g.EntCircN, kEntCirc);
      e.cx = RealField(1);
      e.cy = RealField(2);
      e.cr = RealField(3);
      break;
    }
    case R::Arc: {
      TJwwEntArc& e = Append(g.EntArc, g.EntArcN, kEntArc);
      e.cx = RealField(1);
      e.cy = RealField(2);
      e.cr = RealField(3);
      e.sa = RealField(4);
      e.ea = RealField(5);
      e.he = RealField(6);
      e.ka = RealField(7);
      break;
    }
    case R::Text: {
      const std::u16string_view f0 = Field(0);
      // Only the plain key "cs" completes a dimension. Any other text met while one is open is
      // stored as a text, and EndEntity then closes the dimension without storing it.
      if (g.w_.DimFl && f0 == u"cs") {
        if (!dimLine_ && notes_) notes_->Note(*owner_, TJwwNote::DimWithoutLine, -1, {});
        TJwwEntDim& d = Append(g.EntDim, g.EntDimN, kEntDim);
        // The line that ReadLine set aside becomes part of the dimension, which is stored only now
        // that its text has come.
        d.lin = g.EntSunLine;
        d.lin.CrvNo = 0;
        FillText(d.txt, 2);
      } else {
        FillText(Append(g.EntText, g.EntTextN, kEntText), records::TextKind(f0));
      }
      break;
    }
    case R::Point: {
      TJwwEntPnt& e = Append(g.EntPnt, g.EntPntN, kEntPnt);
      // Points and marks are coloured by PtCol and not by the working colour, so Col is set once
      // the entity has been appended.
      e.att.Col = g.w_.PtCol;
      e.px = RealField(1);
      e.py = RealField(2);
      break;
    }
    case R::Mark: {
      TJwwEntMark& e = Append(g.EntMark, g.EntMarkN, kEntMark);
      e.att.Col = g.w_.PtCol;
      e.px = RealField(1);
      e.py = RealField(2);
      e.bai = RealField(3);
      e.ang = RealField(4);
      e.cod = IntField(5);
      break;
    }
    default: {  // R::Block
      TJwwEntBlk& e = Append(g.EntBlk, g.EntBlkN, kEntBlk);
      e.px = RealField(1);
      e.py = RealField(2);
      e.nam.assign(Field(3));
      break;
    }
  }
  EndEntity(false);
}

// Four fields: a line, or the pending line of an open dimension.
void TJwwReader::Core::ReadLine() {
  TJGdata& g = g_;
  const std::u16string_view f0 = Field(0);
  // Field 0 is the first coordinate: for a key that is no number, 0.
  const NumberResult<double> first = Real(0);
  const double x1 = first.Ok() ? first.value : 0;
  // RealField is not used for field 0 because a failure there means something else: an unknown key
  // with three more fields was taken for a line, which gets a note of its own.
  if (!first.Ok() && notes_) {
    notes_->Note(*owner_, first.status == NumberStatus::OutOfRange ? TJwwNote::OutOfRange : TJwwNote::KeyAsLine, 0, f0);
  }
  const double y1 = RealField(1), x2 = RealField(2), y2 = RealField(3);
  // Inside a dimension the line is held back in EntSunLine and not appended; a second line before
  // the text replaces the first.
  if (g.w_.DimFl) {
    // The pending line of the open dimension; its text closes it.
    TJGdata::Steps::GetWorkAttr(g, g.EntSunLine.att);
    g.EntSunLine.CrvNo = 0;
    g.EntSunLine.x1 = x1, g.EntSunLine.y1 = y1, g.EntSunLine.x2 = x2, g.EntSunLine.y2 = y2;
    dimLine_ = true;
  } else {
    TJwwEntLine& e = Append(g.EntLine, g.EntLineN, kEntLine);
    // 0 marks a line outside any curve; lines of one curve share the number given at its start.
    e.CrvNo = g.w_.CrvFl ? g.w_.CrvNo : 0;
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
  }
  // The bracket stays open for the next line or the dimension's text, but attribute bits and stamp
  // are cleared even after a pending line: those meant for the text must come after it.
  EndEntity(true);
}

}  // namespace jw
