// The host-file writer. Every record it writes goes at once through a reader
// of its own (the probe): what the next record must change is read from that
// reader's state, and each entity is checked as it stores it. The records
// whose first occurrence gives the host's current value are decided last and
// put first. Then the bytes are read again and compared.
#include "jw/JwwHostFile.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/JwwEntityArrays.h"
#include "exchange/JwwRecords.h"
#include "host/HostFileChecks.h"
#include "host/JwwMembers.h"
#include "host/JwwStateWalk.h"
#include "jw/JwwReader.h"
#include "jw/Utf.h"

namespace jw {
namespace {

using namespace detail::hostfile;
namespace rec = records;
namespace mem = members;
using R = TJwwRecord;

// The key of a record, as the reader's table has it.
constexpr std::u16string_view Key(R r) {
  // Takes the first row with this record, so where a record has several rows, their order in the
  // table decides which key is written. A record without a row gives an empty key.
  for (const rec::Row& row : rec::kRows)
    if (row.rec == r) return row.key;
  return {};
}

// A dimension is closed by the text of this kind (the reader's "cs").
constexpr int32_t kDimTextKind = rec::TextKind(u"cs");
// The attribute bits z1 to z5, bit 0 first.
constexpr std::array<R, 5> kAttrBits = {R::AttrBit1, R::AttrBit2, R::AttrBit4, R::AttrBit8, R::AttrBit16};
// Five bits give 31. Marks refuses an attribute with anything above them.
constexpr int32_t kAllAttrBits = (1 << kAttrBits.size()) - 1;
// The indicated-point states, by the suffix after the point's number.
using records::kPointSuffixes;
// Empty curves and repeated points are records without content of their
// own; a state asking for more of them than this is refused rather than
// written at any length.
constexpr int64_t kMaxFillerRecords = int64_t{1} << 20;

// The records whose first occurrence gives the host's current value, and
// so clears a working flag.
enum Kind : uint8_t { kLGrp, kLay, kCol, kLtp, kWid, kMjs, kKinds, kOther = kKinds };
// This table and the two after it are indexed by Kind, so their order is the order of the
// enumerators and a new kind needs an entry in each.
constexpr std::array<const char*, kKinds> kKindWords = {"layer-group", "layer", "colour",
                                                        "line-type",   "width", "text-style"};
constexpr std::array<const char*, kKinds> kFlagNames = {"working.w_FlgLGrp", "working.w_FlgLay", "working.w_FlgCol",
                                                        "working.w_FlgLtp",  "working.w_FlgWid", "working.w_FlgMjs"};
constexpr std::array<bool TJwwWorkState::*, kKinds> kFlags = {&TJwwWorkState::FlgLGrp, &TJwwWorkState::FlgLay,
                                                              &TJwwWorkState::FlgCol,  &TJwwWorkState::FlgLtp,
                                                              &TJwwWorkState::FlgWid,  &TJwwWorkState::FlgMjs};

// ---- the writer ----

// f(array, count) for the entity array of the kind, when its entries are Ts.
template <class T, class G, class F>
void WithArray(G& g, int32_t kind, F&& f) {
  // Two filters are needed. The type test is made at compile time, so f is compiled only for
  // arrays of T; the kind is tested at run time because some types serve two kinds, as the solids
  // O and G do. f gets the count by reference and sees it change.
  ForEachEntityArray(g, [&](auto& arr, auto& count, int32_t k) {
    if constexpr (std::is_same_v<std::decay_t<decltype(arr[0])>, T>)
      if (k == kind) f(arr, count);
  });
}

// The mask keeps the index inside the table but would write 16 as 0, so callers check the range of
// a group or layer first.
std::u16string HexDigit(int32_t v) { return std::u16string(1, u"0123456789ABCDEF"[v & 15]); }
// Each value comes with a blank before it, ready to follow a key. A line record has no key, which
// is why its first coordinate is written with Num and the rest with this.
std::u16string Numbers(std::initializer_list<double> vs) {
  std::u16string l;
  for (const double v : vs) l += Spaced(v);
  return l;
}

class Writer {
 public:
  Writer(const TJGdata& g, const TJwwWorkState* want) : g_(g), want_(want), probe_(scratch_), solids_(solidScratch_) {}

  // The lines, or false with the refusal.
  bool Run();
  // Filled at the end of Run. After a refusal it stays empty, and refusal names the field and the
  // reason.
  std::vector<std::u16string> lines;
  Refusal refusal;

  // The working state of a reader that has read the lines. WorkState()
  // answers out of memory with the defaults and no font; the font the lines
  // leave tells that answer from a real one.
  TJwwWorkState Held(const TJGdata& g) const {
    TJwwWorkState w = g.WorkState();
    if (w.Font.empty() && !font_.empty()) throw std::bad_alloc();
    return w;
  }

 private:
  // Returns false in each case, so a check can refuse and leave in one statement.
  bool Refuse(std::string field, std::string reason) {
    refusal = {std::move(field), std::move(reason)};
    return false;
  }
  // What the reader holds after the records so far.
  const TJwwWorkState& W() {
    // The working state is fetched anew only after a record has been read, as it is asked for
    // several times per entity. The reference points to w_, so its values change with the first
    // call after the next Probe; take what is needed before putting a record.
    if (dirty_) {
      w_ = Held(scratch_);
      dirty_ = false;
    }
    return w_;
  }
  // A reader that has failed no longer shows what the lines mean, so the failure is thrown at once
  // and becomes OutOfMemory in HostFileBytes.
  void Probe(const std::u16string& line) {
    probe_.ParseLine(line);
    if (scratch_.Failed()) throw std::bad_alloc();
    dirty_ = true;
  }
  // Each line that is kept passes the probe first, so the probe's state is that of a reader at
  // this point of the file. Lines added to the vector without it would make the later comparisons
  // wrong.
  void Feed(std::vector<std::u16string>& to, std::u16string line) {
    Probe(line);
    to.push_back(std::move(line));
  }
  // A record of the body; field is what needs it, for a refusal.
  bool Put(std::u16string line, Kind kind, const std::string& field) {
    // A record of one of the six kinds has a side effect: the first of its kind in the file gives
    // the host's current value and clears the working flag. So it is refused when the wanted state
    // says none was read, and otherwise noted in used_, from which Run knows that the current
    // record must come before it.
    if (kind != kOther) {
      if (want_ != nullptr && want_->*kFlags[kind])
        return Refuse(field, std::string("needs a ") + kKindWords[kind] + " record, but " + kFlagNames[kind] +
                                 " is true: no such record was read");
      if (kind == kWid && !g_.WidF)
        return Refuse(field, "needs a width record, but WidF is false: a width record sets WidF");
      used_[kind] = true;
    }
    Feed(body_, std::move(line));
    return true;
  }
  // The sum runs over the whole file and not over one field, so many small gaps in the curve
  // numbers count together with the repeated points. It is checked before the records are written,
  // which keeps a huge number from filling memory.
  bool Filler(int64_t n, const std::string& field) {
    fillers_ += n;
    if (fillers_ <= kMaxFillerRecords) return true;
    return Refuse(field, "needs more than " + Words(kMaxFillerRecords) +
                             " records of no content of their own (empty curves, repeated points)");
  }

  bool Check();
  bool CheckCurrent();
  void Header();
  bool Current();
  bool Layers();
  bool Points();
  bool Entities();
  bool Working();

  bool Attributes(const TJwwEntAttr& a, const std::string& at, bool colour);
  bool Colour(int32_t col, const std::string& field) {
    // Like the setters after it, this writes nothing when the reader already holds the value. That
    // is more than thrift: a needless colour record could close an open curve, or count as the
    // first of its kind.
    return W().Col == col || Put(std::u16string(Key(R::Col)) + Dec(col), kCol, field);
  }
  bool SolidColour(int32_t colour, const std::string& field) {
    // The solid's colour value travels as the second field of the RGB colour record, so a value of
    // 255 gives lc10 255. It is of kind kCol because the reader takes it as a colour record too.
    return W().SlCol == colour || Put(std::u16string(Key(R::Col)) + Dec(rec::kRgbColour) + Spaced(colour), kCol, field);
  }
  bool PointColour(int32_t col, const std::string& field) {
    return W().PtCol == col || Put(std::u16string(Key(R::PointColour)) + Dec(col), kOther, field);
  }
  bool Marks(int32_t attr, int32_t ipno, const std::string& attrField, const std::string& ipnoField);
  bool Font(const std::u16string& font, const std::string& field);
  bool FreeStyle(double w, double h, double d, int32_t c, const std::string& field) {
    // Compares the four values the reader holds, not the style number. Callers follow it with
    // Style, since the values may already agree while another style is selected.
    const TJwwWorkState& s = W();
    if (mem::Same(s.MjsW, w) && mem::Same(s.MjsH, h) && mem::Same(s.MjsD, d) && s.MjsC == c) return true;
    return Put(std::u16string(Key(R::Style)) + u"0" + Numbers({w, h, d}) + Spaced(c), kMjs, field);
  }
  bool Style(int32_t mjs, const std::string& field) {
    return W().Mjs == mjs || Put(std::u16string(Key(R::Style)) + Dec(mjs), kMjs, field);
  }
  bool BaseCode(int32_t mbs, const std::string& field);
  bool TextStyle(const TJwwEntText& t, const std::string& at);
  void StyleTable(const std::array<TJwwMojisyu, 11>& to, std::vector<std::u16string>& into);
  // Written with Feed and not with Put, as the end record gives no current value and cannot be
  // refused. With nothing open it writes nothing.
  void Close() {  // an open curve or dimension
    if (W().CrvFl || W().DimFl) Feed(body_, std::u16string(Key(R::End)));
  }
  bool Name(R r, const std::u16string& name, const std::string& field);
  bool SunLine(const TJwwEntLine& l, const std::string& at);
  bool Entity(int32_t i);
  template <class T>
  bool Write(const T& e, int32_t kind, const std::string& at);
  template <class T>
  bool ReadsBack(const T& e, int32_t kind, int32_t i, int32_t no, const std::string& at);
  template <class T>
  bool Solid(const T& e, int32_t kind, std::initializer_list<double> corners, const std::string& at,
             std::u16string& line);

  const TJGdata& g_;
  // Null when the caller gives no working state: Working and the settling in Entities are then
  // skipped, and Run chooses the current records by used_.
  const TJwwWorkState* want_;
  TJGdata scratch_;
  TJwwReader probe_;
  // Solid records are tried here first: the reader alone decides which
  // corners coincide.
  TJGdata solidScratch_;
  TJwwReader solids_;
  TJwwWorkState w_;
  // Starts true, so the first call of W() reads the state of the fresh reader.
  bool dirty_ = true;
  // Set by Put for records of the body alone; the records in current_ do not count.
  std::array<bool, kKinds> used_{};
  std::vector<std::u16string> header_, body_;
  // The current records in the order they are read, with their kind.
  std::vector<std::pair<int, std::u16string>> current_;
  std::array<int32_t, 16> next_{};  // per kind: the index of the next entity read
  int64_t fillers_ = 0;
  std::u16string font_ = TJwwWorkState{}.Font;  // of the last font record, or the default
};

// The steps follow the order of the file, because each one asks the probe what the reader holds by
// then. The checks come first, since the later steps rely on ranges and lengths being right.
// Header and body stay apart until the end, when the current records that turn out to be needed go
// between them.
bool Writer::Run() {
  if (!Check() || !CheckCurrent()) return false;
  Header();
  if (!Current() || !Layers() || !Points() || !Entities()) return false;
  // The styles as the state holds them, once no text needs others.
  StyleTable(g_.Mojisyu, body_);
  if (want_ != nullptr && !Working()) return false;
  // The first record of a kind gives the host's current value: those records
  // go first, and where the state says none was read, none is written.
  const TJGdata& f = Fresh();
  const std::array<bool, kKinds> fresh = {g_.CurLGrp == f.CurLGrp, g_.CurLay == f.CurLay, g_.CurCol == f.CurCol,
                                          g_.CurLtp == f.CurLtp,   g_.CurWid == f.CurWid, g_.CurMjs == f.CurMjs};
  // With a working state, its flags decide. Without one, a record is needed when the body has a
  // record of its kind, which would otherwise be taken as the current value, or when the current
  // value is not the default. If the current colour is the default but one circle has another, the
  // current colour is written first.
  lines = std::move(header_);
  for (auto& [kind, line] : current_) {
    const bool needed =
        kind == kOther || kind == kWid ||
        (want_ != nullptr ? !(want_->*kFlags[static_cast<std::size_t>(kind)])
                          : used_[static_cast<std::size_t>(kind)] || !fresh[static_cast<std::size_t>(kind)]);
    if (needed) lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), std::make_move_iterator(body_.begin()), std::make_move_iterator(body_.end()));
  return true;
}

// What no record can say, or says otherwise.
bool Writer::Check() {
  // Filled by ValueCheck below; the other checks go straight to Refuse.
  Refusal r;
  bool ok = true;
  // The walk cannot be stopped from inside, so ok makes the remaining calls do nothing and the
  // first refusal is the one that stays. Fields with a count are arrays in part use, whose count
  // must lie between 0 and their length. Those with a length alone are fixed tables and must be as
  // long as in a fresh state.
  mem::ForEachField([&](const auto& f) {
    if (!ok) return;
    if constexpr (requires { f.count; }) {
      const int32_t n = g_.*f.count, length = (g_.*f.p).Length();
      if (n < 0 || n > length)
        ok = Refuse(f.countName, Words(n) + ", but " + f.name + " holds " + Words(length) + " entries");
    } else if constexpr (requires { (g_.*f.p).Length(); }) {
      const int32_t length = (g_.*f.p).Length(), fresh = (Fresh().*f.p).Length();
      if (length != fresh)
        ok = Refuse(f.name, "has " + Words(length) + " entries, but the host's file fills a table of " + Words(fresh));
    }
  });
  if (!ok) return false;
  // These fields hold what a program builds up between reads. No record gives them, so any value
  // but the fresh one would be lost.
  const TJGdata& f = Fresh();
  if (g_.t_MemN != f.t_MemN)
    return Refuse("t_MemN", Words(g_.t_MemN) + ": the lines of an answer have no place in the host's file");
  if (g_.t_PLineN != f.t_PLineN)
    return Refuse("t_PLineN", Words(g_.t_PLineN) + ": a polyline being built has no place in the host's file");
  // What the A_ setters leave for their caller: no file sets it.
  if (g_.aCol != f.aCol)
    return Refuse(
        "aCol",
        Words(g_.aCol) + ": only the A_ setters leave it, and a file read leaves 0 (set it to 0 to write the rest)");
  if (g_.aSCol != f.aSCol)
    return Refuse(
        "aSCol",
        Words(g_.aSCol) + ": only the A_ setters leave it, and a file read leaves 0 (set it to 0 to write the rest)");
  // The state is walked against itself, so the visitor meets each value paired with its own copy
  // and judges it alone. The working state, if there is one, takes part in the same way.
  ValueCheck values{r};
  if (!mem::WalkStates(g_, g_, want_, want_, values)) return Refuse(r.field, r.reason);
  if (want_ == nullptr) return true;
  const TJwwWorkState& w = *want_;
  const TJwwWorkState fw{};
  // Only commands clear these.
  const std::pair<bool TJwwWorkState::*, const char*> kept[] = {{&TJwwWorkState::FlgMbs, "working.w_FlgMbs"},
                                                                {&TJwwWorkState::FlgFont, "working.w_FlgFont"},
                                                                {&TJwwWorkState::FlgPCol, "working.w_FlgPCol"},
                                                                {&TJwwWorkState::FlgSCol, "working.w_FlgSCol"}};
  for (const auto& [flag, name] : kept)
    if (w.*flag != fw.*flag)
      return Refuse(name,
                    Words(w.*flag) + ", but reading leaves it " + Words(fw.*flag) + ": only a command changes it");
  if (w.CrvFl && w.DimFl)
    return Refuse("working.w_DimFl", "true while w_CrvFl is true: a curve and a dimension are never open at once");
  // The two must be opposites: a width record sets WidF and clears the flag, so equal values
  // describe a state that no reading leaves.
  if (g_.WidF == w.FlgWid)
    return Refuse("WidF", Words(g_.WidF) + ", but working.w_FlgWid is " + Words(w.FlgWid) +
                              ": a width record sets WidF and clears the flag");
  return true;
}

// The current values: in range, and the default where the state says no
// record of their kind was read.
bool Writer::CheckCurrent() {
  const TJGdata& f = Fresh();
  // HexDigit keeps only the low four bits, so a group of 16 would be written as 0 and read back as
  // another group. The same goes for the layer.
  if (!rec::kLayerGroups.Holds(g_.CurLGrp))
    return Refuse("CurLGrp", Words(g_.CurLGrp) + " is no layer group: a record holds one hexadecimal digit, " +
                                 RangeText(rec::kLayerGroups));
  if (!rec::kLayers.Holds(g_.CurLay))
    return Refuse("CurLay",
                  Words(g_.CurLay) + " is no layer: a record holds one hexadecimal digit, " + RangeText(rec::kLayers));
  // The current sizes and colour travel with the record of style 0. For a numbered style there is
  // no place for them, and so they must be the defaults.
  if (g_.CurMjs != 0) {
    const std::pair<double TJGdata::*, const char*> sizes[] = {
        {&TJGdata::CurMjsW, "CurMjsW"}, {&TJGdata::CurMjsH, "CurMjsH"}, {&TJGdata::CurMjsD, "CurMjsD"}};
    for (const auto& [m, name] : sizes)
      if (!mem::Same(g_.*m, f.*m))
        return Refuse(name, Words(g_.*m) + ", but CurMjs is " + Words(g_.CurMjs) +
                                ": only the free style 0 gives the current sizes");
    if (g_.CurMjsC != f.CurMjsC)
      return Refuse("CurMjsC", Words(g_.CurMjsC) + ", but CurMjs is " + Words(g_.CurMjs) +
                                   ": only the free style 0 gives the current colour");
  }
  if (!g_.WidF && g_.CurWid != f.CurWid)
    return Refuse("CurWid", Words(g_.CurWid) + ", but WidF is false: the width record that gives it sets WidF");
  if (want_ == nullptr) return true;
  // Runs in the order of Kind, as names and kFlags do, so that one index serves the three.
  const std::array<int32_t TJGdata::*, kKinds> cur = {&TJGdata::CurLGrp, &TJGdata::CurLay, &TJGdata::CurCol,
                                                      &TJGdata::CurLtp,  &TJGdata::CurWid, &TJGdata::CurMjs};
  constexpr std::array<const char*, kKinds> names = {"CurLGrp", "CurLay", "CurCol", "CurLtp", "CurWid", "CurMjs"};
  for (std::size_t k = 0; k < kKinds; ++k) {
    // A clear flag means that a record was read, and then the current value may be anything the
    // earlier checks allow. A set flag leaves only the default, and for text styles that includes
    // the three sizes and the colour.
    if (!(want_->*kFlags[k])) continue;
    bool fresh = g_.*cur[k] == f.*cur[k];
    if (k == kMjs)
      fresh = fresh && mem::Same(g_.CurMjsW, f.CurMjsW) && mem::Same(g_.CurMjsH, f.CurMjsH) &&
              mem::Same(g_.CurMjsD, f.CurMjsD) && g_.CurMjsC == f.CurMjsC;
    if (!fresh)
      return Refuse(names[k], std::string("not the default, but ") + kFlagNames[k] + " is true: the first " +
                                  kKindWords[k] + " record gives the current value, and none was read");
  }
  return true;
}

// Writes the records about the drawing as a whole, each one only when its values differ from those
// of a fresh state, so an untouched state gives no header lines. None of them is of the six kinds,
// so they go through Feed and not through Put.
void Writer::Header() {
  const TJGdata& f = Fresh();
  if (!g_.ZumenFile.empty()) Feed(header_, std::u16string(Key(R::FileName)) + g_.ZumenFile);
  if (!mem::Same(g_.Jikukaku, f.Jikukaku)) Feed(header_, std::u16string(Key(R::AxisAngle)) + Numbers({g_.Jikukaku}));
  if ([&] {
        for (std::size_t k = 0; k < g_.LGrpScale.size(); ++k)
          if (!mem::Same(g_.LGrpScale[k], f.LGrpScale[k])) return true;
        return false;
      }()) {
    // One record holds the scales of all the groups, so a single one that differs brings the whole
    // row.
    std::u16string l(Key(R::LGrpScales));
    for (const double v : g_.LGrpScale) l += Spaced(v);
    Feed(header_, std::move(l));
  }
  if (!mem::Same(g_.ZumenXsize, f.ZumenXsize) || !mem::Same(g_.ZumenYsize, f.ZumenYsize))
    Feed(header_, std::u16string(Key(R::SheetSize)) + Numbers({g_.ZumenXsize, g_.ZumenYsize}));
  StyleTable(g_.Mojisyu, header_);
  if (g_.Zusun) Feed(header_, std::u16string(Key(R::PaperSize)));
  if (!mem::Same(g_.AreaX1, f.AreaX1) || !mem::Same(g_.AreaY1, f.AreaY1) || !mem::Same(g_.AreaX2, f.AreaX2) ||
      !mem::Same(g_.AreaY2, f.AreaY2))
    Feed(header_, std::u16string(Key(R::Area)) + Numbers({g_.AreaX1, g_.AreaY1, g_.AreaX2, g_.AreaY2}));
  // Entries 1 to the last that differs, and no fewer than the record takes.
  std::size_t last = 0;
  // Entry 0 has no place in the record, so the search starts at 1, and a last of 0 means that
  // nothing differs.
  for (std::size_t k = 1; k < g_.RGB.size(); ++k)
    if (g_.RGB[k] != f.RGB[k]) last = k;
  if (last > 0) {
    // The row's n counts the key as a field, hence the 1 taken off. If only entry 2 differs and
    // the record takes at least n - 1 values, the entries up to n - 1 are written with it, since a
    // shorter record would not be recognised.
    std::size_t least = 0;
    for (const rec::Row& row : rec::kRows)
      if (row.rec == R::ColourValues) least = static_cast<std::size_t>(row.n) - 1;
    std::u16string l(Key(R::ColourValues));
    for (std::size_t k = 1; k <= std::max(last, least); ++k) l += Spaced(g_.RGB[k]);
    Feed(header_, std::move(l));
  }
}

// The rows of the style table in which `to` differs from the reader's.
void Writer::StyleTable(const std::array<TJwwMojisyu, 11>& to, std::vector<std::u16string>& into) {
  // Each record holds one property of the styles 1 to 10, so a change in one style rewrites that
  // property for all ten. The comparison is with the probe's table as it stands now, not with a
  // fresh one; that is why this also serves in the middle of the body, where TextStyle has changed
  // the table.
  const auto row = [&](R r, auto m) {
    bool differs = false;
    for (std::size_t n = 1; n < to.size(); ++n) differs = differs || !mem::Same(scratch_.Mojisyu[n].*m, to[n].*m);
    if (!differs) return;
    std::u16string l(Key(r));
    for (std::size_t n = 1; n < to.size(); ++n) l += Spaced(to[n].*m);
    Feed(into, std::move(l));
  };
  row(R::StyleWidths, &TJwwMojisyu::W);
  row(R::StyleHeights, &TJwwMojisyu::H);
  row(R::StyleDValues, &TJwwMojisyu::D);
  row(R::StyleColours, &TJwwMojisyu::C);
}

// The current records, read here in their order; which of them are
// written is decided once the rest is known.
bool Writer::Current() {
  // The line is read by the probe but set aside with its kind, since the body is still to show
  // whether it is needed. Where the flag says that no such record was read, the probe must not see
  // it either. The width is left out of that test because WidF has already decided it.
  const auto current = [&](int kind, std::u16string line) {
    if (kind < kKinds && kind != kWid && want_ != nullptr && want_->*kFlags[static_cast<std::size_t>(kind)]) return;
    Probe(line);
    current_.emplace_back(kind, std::move(line));
  };
  current(kLGrp, std::u16string(Key(R::LGrp)) + HexDigit(g_.CurLGrp));
  current(kLay, std::u16string(Key(R::Lay)) + HexDigit(g_.CurLay));
  current(kCol, std::u16string(Key(R::Col)) + Dec(g_.CurCol));
  current(kLtp, std::u16string(Key(R::Ltp)) + Dec(g_.CurLtp));
  if (g_.WidF) current(kWid, std::u16string(Key(R::Wid)) + Dec(g_.CurWid));
  // Style 0 is the only one written with its sizes and colour; CheckCurrent has made sure that a
  // numbered style has none to lose.
  if (g_.CurMjs == 0)
    current(kMjs,
            std::u16string(Key(R::Style)) + u"0" + Numbers({g_.CurMjsW, g_.CurMjsH, g_.CurMjsD}) + Spaced(g_.CurMjsC));
  else current(kMjs, std::u16string(Key(R::Style)) + Dec(g_.CurMjs));
  if (!g_.CurFont.empty()) {
    if (g_.CurFont.find(Key(R::FileName)) != std::u16string::npos)
      return Refuse("CurFont", "holds 'file=': the reader takes a record that holds it for the drawing file's name");
    // The font comes before the fonts of the texts, since the first font record with a name gives
    // the current font. As kOther it is written whenever it is there. What follows the quote is
    // the name, and no closing quote is written.
    current(kOther, std::u16string(Key(R::Font)) + u"\"" + g_.CurFont);
    font_ = g_.CurFont;
  }
  return true;
}

// A layer-group or layer name: the rest of the record after a quote. The
// reader joins the fields after the key with blanks, so a name that holds
// "file=" (which in the first field makes the record a drawing file's name)
// goes with its first word glued to the key and the rest in the next field.
bool Writer::Name(R r, const std::u16string& name, const std::string& field) {
  if (name.empty()) return true;
  const std::size_t file = name.find(Key(R::FileName));
  if (file == std::u16string::npos) return Put(std::u16string(Key(r)) + u"\"" + name, kOther, field);
  const std::size_t blank = name.find(u' ');
  // For the name Plan file=a the blank is at 4 and file= at 5, so Plan is glued to the key and
  // file=a follows the quote in the next field, which the reader joins again with a blank. Without
  // a blank the position is npos, greater than any other, and the name is refused.
  if (blank > file || name.substr(0, blank).find_first_of(u"\"=") != std::u16string::npos)
    return Refuse(field,
                  "holds 'file=' with no blank before it, or a quote or '=' in its first word: the reader "
                  "takes a record whose first field holds it for the drawing file's name");
  return Put(std::u16string(Key(r)) + name.substr(0, blank) + u" \"" + name.substr(blank + 1), kOther, field);
}

bool Writer::Layers() {
  const TJGdata& f = Fresh();
  const int32_t groups = rec::kLayerGroups.hi + 1, layers = rec::kLayers.hi + 1;
  // Goes group by group and writes only what differs from a fresh state. A layer is numbered k =
  // group * 16 + layer across the tables, so layer 5 of group 2 is entry 37.
  for (int32_t grp = 0; grp < groups; ++grp) {
    // The first field of the group that a record must set, if any.
    std::string need;
    // Looks for a reason to visit the group before choosing it, so an untouched group costs no
    // record and does not count as a use of its kind. need also names the field in a refusal.
    if (g_.LGrpStat[grp] != f.LGrpStat[grp]) need = Indexed("LGrpStat", grp);
    else if (g_.LGrpName[grp] != f.LGrpName[grp]) need = Indexed("LGrpName", grp);
    for (int32_t k = grp * layers; need.empty() && k < (grp + 1) * layers; ++k) {
      if (g_.LayStat[k] != f.LayStat[k]) need = Indexed("LayStat", k);
      else if (g_.LayName[k] != f.LayName[k]) need = Indexed("LayName", k);
    }
    if (need.empty()) continue;
    // A state goes with the record that chooses the group.
    if (g_.LGrpStat[grp] != f.LGrpStat[grp]) {
      // The group's state has no record of its own but is the second field of the record that
      // chooses the group. That is why it is written even when the group is already chosen.
      if (!Put(std::u16string(Key(R::LGrp)) + HexDigit(grp) + Spaced(g_.LGrpStat[grp]), kLGrp, need)) return false;
    } else if (W().LGrp != grp && !Put(std::u16string(Key(R::LGrp)) + HexDigit(grp), kLGrp, need)) {
      return false;
    }
    if (!Name(R::LGrpName, g_.LGrpName[grp], Indexed("LGrpName", grp))) return false;
    for (int32_t l = 0; l < layers; ++l) {
      const int32_t k = grp * layers + l;
      // As for the groups: a state brings its layer with it, while a name alone needs the layer
      // chosen first, unless the reader is already on it.
      if (g_.LayStat[k] != f.LayStat[k]) {
        if (!Put(std::u16string(Key(R::Lay)) + HexDigit(l) + Spaced(g_.LayStat[k]), kLay, Indexed("LayStat", k)))
          return false;
      } else if (g_.LayName[k] != f.LayName[k] && W().Lay != l &&
                 !Put(std::u16string(Key(R::Lay)) + HexDigit(l), kLay, Indexed("LayName", k))) {
        return false;
      }
      if (!Name(R::LayName, g_.LayName[k], Indexed("LayName", k))) return false;
    }
  }
  return true;
}

// Writes the indicated points in the order of their numbers, then makes their count come out
// right. last keeps the latest record, so that it can be sent again.
bool Writer::Points() {
  const TJwwIndPoint fresh{};
  int32_t sent = 0;
  std::u16string last;
  for (int32_t n = 0; n < g_.IPoints.Length(); ++n) {
    const TJwwIndPoint& p = g_.IPoints[n];
    const std::string at = Indexed("IPoints", n);
    if (!p.flg) {
      // A point that is not set leaves no record, so anything it still holds would be lost on
      // reading.
      if (!mem::Same(p, fresh))
        return Refuse(at, "holds a point, but its flg is false: the host sends a point whole or not at all");
      continue;
    }
    if (!rec::kIndicatedPoints.Holds(n))
      return Refuse(at, "the host numbers its indicated points " + RangeText(rec::kIndicatedPoints));
    // The state is the index into the suffixes and is checked before it is used as one.
    if (p.sta < 0 || static_cast<std::size_t>(p.sta) >= kPointSuffixes.size())
      return Refuse(at + ".sta", Words(p.sta) + " is no point state: 0 to " +
                                     Words(static_cast<int32_t>(kPointSuffixes.size()) - 1));
    last = std::u16string(Key(R::IndPoint)) + Dec(n) + std::u16string(kPointSuffixes[static_cast<std::size_t>(p.sta)]) +
           Numbers({p.x, p.y});
    Feed(body_, last);
    ++sent;
  }
  if (g_.IPointN < sent)
    return Refuse("IPointN",
                  Words(g_.IPointN) + ", but " + Words(sent) + " points are sent: each counts at least once");
  if (g_.IPointN == sent) return true;
  // A point the host sent twice counts twice.
  if (sent == 0) return Refuse("IPointN", Words(g_.IPointN) + ", but no point is sent");
  // With 3 points sent and a count of 5, the last record is written twice more. The same point
  // with the same values changes nothing in the reader but the count.
  if (!Filler(g_.IPointN - sent, "IPointN")) return false;
  for (int32_t k = sent; k < g_.IPointN; ++k) Feed(body_, last);
  return true;
}

// Brings the reader to the entity's attributes with a record for each that differs. colour is
// false for the entities that get their colour another way: texts from their style, points from
// the point colour, and solids after their colour value.
bool Writer::Attributes(const TJwwEntAttr& a, const std::string& at, bool colour) {
  if (!rec::kLayerGroups.Holds(a.LGrp))
    return Refuse(at + ".LGrp", Words(a.LGrp) + " is no layer group: a record holds one hexadecimal digit, " +
                                    RangeText(rec::kLayerGroups));
  if (!rec::kLayers.Holds(a.Lay))
    return Refuse(at + ".Lay",
                  Words(a.Lay) + " is no layer: a record holds one hexadecimal digit, " + RangeText(rec::kLayers));
  if (W().LGrp != a.LGrp && !Put(std::u16string(Key(R::LGrp)) + HexDigit(a.LGrp), kLGrp, at + ".LGrp")) return false;
  if (W().Lay != a.Lay && !Put(std::u16string(Key(R::Lay)) + HexDigit(a.Lay), kLay, at + ".Lay")) return false;
  if (colour && !Colour(a.Col, at + ".Col")) return false;
  if (W().Ltp != a.Ltp && !Put(std::u16string(Key(R::Ltp)) + Dec(a.Ltp), kLtp, at + ".Ltp")) return false;
  return W().Wid == a.Wid || Put(std::u16string(Key(R::Wid)) + Dec(a.Wid), kWid, at + ".Wid");
}

// The attribute bits and the indicated-point stamp, for the next entity
// alone: they leave a curve or a dimension open.
bool Writer::Marks(int32_t attr, int32_t ipno, const std::string& attrField, const std::string& ipnoField) {
  if ((attr & ~kAllAttrBits) != 0)
    return Refuse(attrField,
                  Words(attr) + " has bits beyond the five attribute bits (0 to " + Words(kAllAttrBits) + ")");
  // Only bits that the reader does not hold yet are written. An attr of 5 has bits 0 and 2, which
  // gives the records z1 and z3.
  for (std::size_t b = 0; b < kAttrBits.size(); ++b)
    if ((attr & (1 << b)) != 0 && (W().Attr & (1 << b)) == 0 &&
        !Put(std::u16string(Key(kAttrBits[b])), kOther, attrField))
      return false;
  return W().IPNo == ipno || Put(std::u16string(Key(R::IndPointStamp)) + Dec(ipno), kOther, ipnoField);
}

bool Writer::Font(const std::u16string& font, const std::string& field) {
  // Tested first, so a text in the font already held passes even where a font record would have to
  // be refused.
  if (W().Font == font) return true;
  if (!font.empty() && g_.CurFont.empty())
    return Refuse(
        field,
        Words(font) +
            " needs a font record, but CurFont is empty: the first font record with a name gives the current font");
  if (font.find(Key(R::FileName)) != std::u16string::npos)
    return Refuse(field, "holds 'file=': the reader takes a record that holds it for the drawing file's name");
  if (!Put(std::u16string(Key(R::Font)) + u"\"" + font, kOther, field)) return false;
  // Kept up to date for Held, which needs to know what font a sound reader would have here.
  font_ = font;
  return true;
}

bool Writer::BaseCode(int32_t mbs, const std::string& field) {
  // The range is checked even when the reader already holds the value, so the refusal does not
  // depend on what was written before.
  if (!rec::kBaseCodes.Holds(mbs))
    return Refuse(field, Words(mbs) + " is no text base code: " + RangeText(rec::kBaseCodes));
  return W().Mbs == mbs || Put(std::u16string(Key(R::BaseCode)) + Dec(mbs), kOther, field);
}

// A text takes its sizes and colour from its style: a style of the table as
// the table is when the text is read, or the free style's own.
bool Writer::TextStyle(const TJwwEntText& t, const std::string& at) {
  if (!rec::kBaseCodes.Holds(t.cc))
    return Refuse(at + ".cc", Words(t.cc) + " is no text base code: " + RangeText(rec::kBaseCodes));
  // When the table in force does not give the text's sizes and colour, the table is changed just
  // ahead of the text: a copy with this one style replaced goes to StyleTable, which writes only
  // the properties that differ. A text of height 4 in style 3, whose table height is 3, brings a
  // row of heights. Run sets the table back at the end.
  if (t.cn != 0 && rec::kTextStyles.Holds(t.cn)) {
    const TJwwMojisyu want{t.mw, t.mh, t.md, t.att.Col};
    if (!mem::Same(scratch_.Mojisyu[static_cast<std::size_t>(t.cn)], want)) {
      std::array<TJwwMojisyu, 11> to = scratch_.Mojisyu;
      to[static_cast<std::size_t>(t.cn)] = want;
      StyleTable(to, body_);
    }
  } else if (!FreeStyle(t.mw, t.mh, t.md, t.att.Col, at + ".cn")) {
    return false;
  }
  // The style number follows the sizes, because a record of the free style is itself a style
  // record and would replace the number.
  return Style(t.cn, at + ".cn") && BaseCode(t.cc, at + ".cc") && Font(t.fo, at + ".fo");
}

// The line a dimension is read with: "msg", then the line.
bool Writer::SunLine(const TJwwEntLine& l, const std::string& at) {
  if (l.CrvNo != 0) return Refuse(at + ".CrvNo", Words(l.CrvNo) + ": the line of a dimension belongs to no curve");
  // The marks come between the start of the dimension and its line, since they apply to the next
  // entity alone. The attributes go before the start.
  if (!Attributes(l.att, at + ".att", true) || !Put(std::u16string(Key(R::DimStart)), kOther, at) ||
      !Marks(l.att.Attr, l.att.IPNo, at + ".att.Attr", at + ".att.IPNo") ||
      !Put(Num(l.x1) + Numbers({l.y1, l.x2, l.y2}), kOther, at))
    return false;
  Refusal r;
  Difference d{r};
  mem::Path path;
  path.Push(at.c_str());
  // Compares what the probe has now stored as the dimension's line with the one wanted. at is
  // pushed as the start of the path, so a difference is reported under the caller's name for the
  // line.
  if (!mem::StateWalk<Difference>(d, path).Value(l, scratch_.EntSunLine)) return Refuse(r.field, r.reason);
  return true;
}

// Writes the entities in the order of EntNo, which is the order a reader would store them in. In
// between it leaves the values that no entity after them takes as the wanted state has them.
bool Writer::Entities() {
  const int32_t n = g_.EntN;
  // The reader holds at the end the line read after the last dimension (or
  // before every entity when there is none).
  int32_t lastDim = -1;
  // The reader keeps a dimension's line in EntSunLine, and each further dimension overwrites it.
  // So a line the state wants there can be written only after the last dimension.
  for (int32_t i = 0; i < n; ++i)
    if (g_.EntNo[i].yn == kEntDim) lastDim = i;
  const auto sun = [&] {
    return mem::Same(scratch_.EntSunLine, g_.EntSunLine) || SunLine(g_.EntSunLine, "EntSunLine");
  };
  if (lastDim < 0 && !sun()) return false;
  // The working values that no line carries are left as the state wants
  // them right after the last entity that takes them (or before the first):
  // their records would close a curve that the state leaves open.
  enum Uses { kTexts, kPoints, kSolids, kUses };
  // Maps a kind to the group of working values its records take. A kind that takes none of them
  // gives kUses, which is also the size of the array and so is tested before it is used as an
  // index.
  const auto uses = [](int32_t kind) {
    return kind == kEntText || kind == kEntDim    ? kTexts
           : kind == kEntPnt || kind == kEntMark  ? kPoints
           : kind >= kEntSld2 && kind <= kEntSldG ? kSolids
                                                  : kUses;
  };
  // -1 stands for a group that no entity uses, and settle(-1) deals with those before the first
  // entity.
  std::array<int32_t, kUses> last{-1, -1, -1};
  for (int32_t i = 0; i < n; ++i)
    if (const int u = uses(g_.EntNo[i].yn); u != kUses) last[static_cast<std::size_t>(u)] = i;
  // Called after each entity, but acts only for a group whose last user was that entity. If the
  // last text is entry 3 of five, its style, base code and font are settled after entry 3, and
  // nothing later disturbs them.
  const auto settle = [&](int32_t after) {
    if (want_ == nullptr) return true;
    const TJwwWorkState& t = *want_;
    for (int u = 0; u < kUses; ++u) {
      if (last[static_cast<std::size_t>(u)] != after) continue;
      const bool ok = u == kTexts ? FreeStyle(t.MjsW, t.MjsH, t.MjsD, t.MjsC, "working.w_MjsW") &&
                                        Style(t.Mjs, "working.w_Mjs") && BaseCode(t.Mbs, "working.w_Mbs") &&
                                        Font(t.Font, "working.w_Font")
                      : u == kPoints ? PointColour(t.PtCol, "working.w_PtCol")
                                     : SolidColour(t.SlCol, "working.w_SlCol");
      if (!ok) return false;
    }
    return true;
  };
  if (!settle(-1)) return false;
  for (int32_t i = 0; i < n; ++i) {
    // The entity is first written and compared, then the values it used are settled, and last of
    // all comes the line after the final dimension.
    if (!Entity(i) || !settle(i)) return false;
    if (i == lastDim && !sun()) return false;
  }
  bool ok = true;
  // Each entity written moved next_ on by one for its kind. A count above it means that the array
  // holds entities which EntNo does not name, and they would be missing from the file.
  ForEachEntityArray(g_, [&](const auto&, const int32_t& count, int32_t kind) {
    if (ok && next_[static_cast<std::size_t>(kind)] < count)
      ok = Refuse(EntityPath(kind, next_[static_cast<std::size_t>(kind)]),
                  "no EntNo entry names it: the reader stores an entity as it reads it");
  });
  return ok;
}

// Finds the array for the kind by walking them all, writes the entity, and has the probe's copy
// compared at once, so a difference is reported at the entity that causes it and not somewhere at
// the end.
bool Writer::Entity(int32_t i) {
  const TJwwEntNo& e = g_.EntNo[i];
  const std::string at = Indexed("EntNo", i);
  if (e.yn < 0 || static_cast<std::size_t>(e.yn) >= KindNames().size() ||
      KindNames()[static_cast<std::size_t>(e.yn)] == nullptr)
    return Refuse(at + ".yn", Words(e.yn) + " is no entity kind");
  bool ok = true;
  ForEachEntityArray(g_, [&](const auto& arr, const int32_t& count, int32_t kind) {
    if (kind != e.yn) return;
    int32_t& next = next_[static_cast<std::size_t>(kind)];
    // Checked before arr[e.no] is touched.
    if (e.no < 0 || e.no >= count) {
      ok = Refuse(at + ".no", "names " + EntityPath(kind, e.no) + ", which is not there");
      return;
    }
    // A reader numbers the entities of a kind from 0 as they come. If the first two circles have
    // been written, next is 2, and an entry that names circle 3 could not read back under that
    // number.
    if (e.no != next) {
      ok = Refuse(at + ".no",
                  "names " + EntityPath(kind, e.no) +
                      ", but the reader numbers the entities of a kind in the order it reads them: the next is " +
                      EntityPath(kind, next));
      return;
    }
    const std::string path = EntityPath(kind, e.no);
    ok = Write(arr[e.no], kind, path) && ReadsBack(arr[e.no], kind, i, e.no, path);
    ++next;
  });
  return ok;
}

// The entity as the probe stored it is the entity wanted.
template <class T>
bool Writer::ReadsBack(const T& e, int32_t kind, int32_t i, int32_t no, const std::string& at) {
  // The total must have grown by exactly one and the newest entry must have this kind and number.
  // This catches a record the reader dropped, one it stored as another kind, and one it made into
  // more than one entity.
  if (scratch_.EntN != i + 1 || scratch_.EntNo[i].yn != kind || scratch_.EntNo[i].no != no)
    return Refuse(at, "does not read back as the entity it is");
  Refusal r;
  bool same = true;
  // The stored copy is reached by type and kind, and the first member that differs goes into r
  // with its full path.
  WithArray<T>(scratch_, kind, [&](const auto& arr, const int32_t&) {
    Difference d{r};
    mem::Path path;
    path.Push(KindNames()[static_cast<std::size_t>(kind)]);
    path.PushIndex(no);
    same = mem::StateWalk<Difference>(d, path).Value(e, arr[no]);
  });
  return same || Refuse(r.field, r.reason);
}

// The solid record whose corners the reader keeps as they are: as given,
// or for three corners with the first again as a fourth (a corner that
// meets its neighbour would otherwise be merged).
template <class T>
bool Writer::Solid(const T& e, int32_t kind, std::initializer_list<double> corners, const std::string& at,
                   std::u16string& line) {
  std::u16string l(Key(R::Solid2));
  for (const double v : corners) l += Spaced(v);
  // The second attempt exists for three corners alone; for the other counts it is empty and ends
  // the loop. Corners A, B, C are tried as A B C and then as A B C A.
  const std::u16string tries[] = {l, corners.size() == 6 ? l + Numbers({e.x1, e.y1}) : std::u16string()};
  for (const std::u16string& t : tries) {
    if (t.empty()) break;
    bool kept = false;
    WithArray<T>(solidScratch_, kind, [&](const auto& arr, const int32_t& count) {
      // count is a reference to the reader's own counter, so its value is copied before the line
      // is parsed. If corners were merged, the solid is stored under another kind and this count
      // does not grow.
      const int32_t before = count;
      solids_.ParseLine(t);
      if (count != before + 1) return;
      // This reader gets no attribute or colour records, so those members are taken over from what
      // it stored, and the comparison comes down to the geometry.
      T as = e;
      as.att = arr[count - 1].att;
      as.Color = arr[count - 1].Color;
      kept = mem::Same(as, arr[count - 1]);
    });
    if (solidScratch_.Failed()) throw std::bad_alloc();
    if (kept) {
      line = t;
      return true;
    }
  }
  return Refuse(at, "corners that meet within the reader's tolerance (" + Words(rec::kSolidReduceTolerance) +
                        ") read back as a solid of fewer corners");
}

template <class T>
bool Writer::Write(const T& e, int32_t kind, const std::string& at) {
  const std::string att = at + ".att";
  // The bits and the stamp hold for one entity, so they are written directly before its record and
  // after any attribute, style or colour records.
  const auto marksThen = [&](std::u16string record) {
    return Marks(e.att.Attr, e.att.IPNo, att + ".Attr", att + ".IPNo") && Put(std::move(record), kOther, at);
  };
  if constexpr (std::is_same_v<T, TJwwEntLine>) {
    // Comes before the look at the curve, because an attribute record can close the curve that is
    // open, and the test below must see that.
    if (!Attributes(e.att, att, true)) return false;
    if (e.CrvNo < 0) return Refuse(at + ".CrvNo", Words(e.CrvNo) + ": curves are numbered from 1, and 0 is none");
    // A line outside any curve must not fall into one that is still open, so that one is ended
    // first.
    if (e.CrvNo == 0) {
      Close();
    } else if (!(W().CrvFl && W().CrvNo == e.CrvNo)) {
      // A reader gives each curve the next number, so a number can be reached only by opening
      // curves up to it. One that is already passed, or that has been closed, cannot be opened
      // again.
      if (W().CrvNo >= e.CrvNo)
        return Refuse(
            at + ".CrvNo",
            "curve " + Words(e.CrvNo) +
                " is closed by then: the lines of a curve follow one another, "
                "with the same layer group, layer, colour, line type and width, and curves are numbered as they open");
      // With the reader at curve 2 and the line in curve 5, three starts are written; curves 3 and
      // 4 stay empty. Only those two count as filler, as the third one gets the line.
      const int32_t open = e.CrvNo - W().CrvNo;
      if (!Filler(open - 1, at + ".CrvNo")) return false;
      for (int32_t k = 0; k < open; ++k) Feed(body_, std::u16string(Key(R::CurveStart)));
    }
    return marksThen(Num(e.x1) + Numbers({e.y1, e.x2, e.y2}));
  } else if constexpr (std::is_same_v<T, TJwwEntCircle>) {
    return Attributes(e.att, att, true) && marksThen(std::u16string(Key(R::Circle)) + Numbers({e.cx, e.cy, e.cr}));
  } else if constexpr (std::is_same_v<T, TJwwEntArc>) {
    return Attributes(e.att, att, true) &&
           marksThen(std::u16string(Key(R::Arc)) + Numbers({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka}));
  } else if constexpr (std::is_same_v<T, TJwwEntText>) {
    // The number picks the key of the record, so it is checked before it is used as an index.
    if (e.no < 0 || static_cast<std::size_t>(e.no) >= rec::kTextKeys.size())
      return Refuse(at + ".no",
                    Words(e.no) + " is no text kind: 0 to " + Words(static_cast<int32_t>(rec::kTextKeys.size()) - 1));
    if (!Attributes(e.att, att, false) || !TextStyle(e, at)) return false;
    // In an open dimension a "cs" text would close it.
    if (e.no == kDimTextKind && W().DimFl) Close();
    return marksThen(std::u16string(rec::TextKey(e.no)) + Numbers({e.x1, e.y1, e.x2, e.y2}) + u" \"" + e.st);
  } else if constexpr (std::is_same_v<T, TJwwEntPnt>) {
    // A point takes its colour from the point colour and not from the line colour, hence the false
    // to Attributes.
    return Attributes(e.att, att, false) && PointColour(e.att.Col, att + ".Col") &&
           marksThen(std::u16string(Key(R::Point)) + Numbers({e.px, e.py}));
  } else if constexpr (std::is_same_v<T, TJwwEntMark>) {
    return Attributes(e.att, att, false) && PointColour(e.att.Col, att + ".Col") &&
           marksThen(std::u16string(Key(R::Mark)) + Numbers({e.px, e.py, e.bai, e.ang}) + Spaced(e.cod));
  } else if constexpr (std::is_same_v<T, TJwwEntDim>) {
    constexpr int32_t cs = kDimTextKind;
    if (e.txt.no != cs)
      return Refuse(at + ".txt.no",
                    Words(e.txt.no) + ": a dimension's text is read from a 'cs' record (" + Words(cs) + ")");
    // The text takes the dimension's attributes, all but its colour.
    TJwwEntAttr txt = e.att;
    txt.Col = e.txt.att.Col;
    bool same = true;
    // As with the fields in Check, the walk goes through to the end, and same keeps a later member
    // from replacing the first refusal.
    mem::ForEachMember<TJwwEntAttr>([&](const char* name, auto m) {
      if (same && e.txt.att.*m != txt.*m)
        same =
            Refuse(at + ".txt.att." + name, Words(e.txt.att.*m) + ", but the dimension's is " + Words(txt.*m) +
                                                ": a dimension's text takes the dimension's attributes but its colour");
    });
    // The order is that of the reading: start and line, then what the text and the dimension take,
    // and at last the cs text, which closes the dimension and makes it one entity.
    if (!same || !SunLine(e.lin, at + ".lin") || !Attributes(e.att, att, true) || !TextStyle(e.txt, at + ".txt"))
      return false;
    return marksThen(std::u16string(rec::TextKey(cs)) + Numbers({e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2}) + u" \"" +
                     e.txt.st);
  } else if constexpr (std::is_same_v<T, TJwwEntBlk>) {
    return Attributes(e.att, att, true) &&
           marksThen(std::u16string(Key(R::Block)) + Numbers({e.px, e.py}) + u" \"" + e.nam);
  } else {
    // The plain solids go through Solid, which tries how the reader treats their corners. The
    // round ones have no corners to merge and are written directly.
    std::u16string line;
    if constexpr (std::is_same_v<T, TJwwEntSld2>) {
      if (!Solid(e, kind, {e.x1, e.y1, e.x2, e.y2}, at, line)) return false;
    } else if constexpr (std::is_same_v<T, TJwwEntSld3>) {
      if (!Solid(e, kind, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}, at, line)) return false;
    } else if constexpr (std::is_same_v<T, TJwwEntSld4>) {
      if (!Solid(e, kind, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4}, at, line)) return false;
    } else if constexpr (std::is_same_v<T, TJwwEntSldC>) {
      // One type serves two kinds here, and the kind alone chooses the key. The fill code is an
      // integer and goes last.
      line = std::u16string(Key(kind == kEntSldC ? R::SolidC : R::SolidE)) +
             Numbers({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da}) + Spaced(e.fl);
    } else {
      // Stops the build when an entity type is added without a branch of its own, so it cannot be
      // written as a ring by mistake.
      static_assert(std::is_same_v<T, TJwwEntSldD>);
      line = std::u16string(Key(kind == kEntSldO ? R::SolidO : R::SolidG)) +
             Numbers({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri});
    }
    // A solid takes the colour value of the latest "lc10", and then its own colour code.
    return Attributes(e.att, att, false) && SolidColour(e.Color, at + ".Color") && Colour(e.att.Col, att + ".Col") &&
           marksThen(std::move(line));
  }
}

// The working state the last records leave.
bool Writer::Working() {
  const TJwwWorkState& t = *want_;
  if (!rec::kLayerGroups.Holds(t.LGrp))
    return Refuse("working.w_LGrp", Words(t.LGrp) + " is no layer group: a record holds one hexadecimal digit, " +
                                        RangeText(rec::kLayerGroups));
  if (!rec::kLayers.Holds(t.Lay))
    return Refuse("working.w_Lay",
                  Words(t.Lay) + " is no layer: a record holds one hexadecimal digit, " + RangeText(rec::kLayers));
  // The colour value of solids goes before the colour, because its record is a colour record too
  // and would leave the RGB colour selected.
  if ((W().LGrp != t.LGrp && !Put(std::u16string(Key(R::LGrp)) + HexDigit(t.LGrp), kLGrp, "working.w_LGrp")) ||
      (W().Lay != t.Lay && !Put(std::u16string(Key(R::Lay)) + HexDigit(t.Lay), kLay, "working.w_Lay")) ||
      !SolidColour(t.SlCol, "working.w_SlCol") || !Colour(t.Col, "working.w_Col") ||
      (W().Ltp != t.Ltp && !Put(std::u16string(Key(R::Ltp)) + Dec(t.Ltp), kLtp, "working.w_Ltp")) ||
      (W().Wid != t.Wid && !Put(std::u16string(Key(R::Wid)) + Dec(t.Wid), kWid, "working.w_Wid")) ||
      !FreeStyle(t.MjsW, t.MjsH, t.MjsD, t.MjsC, "working.w_MjsW") || !Style(t.Mjs, "working.w_Mjs") ||
      !BaseCode(t.Mbs, "working.w_Mbs") || !Font(t.Font, "working.w_Font") || !PointColour(t.PtCol, "working.w_PtCol"))
    return false;
  // Curves open as they are numbered; a dimension opens and closes a curve.
  if (t.CrvNo < W().CrvNo)
    return Refuse("working.w_CrvNo",
                  Words(t.CrvNo) + ", but the lines' curves reach " + Words(W().CrvNo) + ": curve numbers only grow");
  // A reader at curve 4 and a state that wants 6 gives two starts. Both count as filler, as no
  // lines follow them; the last one is still open and is ended below if the state wants it closed.
  if (t.CrvNo > W().CrvNo) {
    const int32_t open = t.CrvNo - W().CrvNo;
    if (!Filler(open, "working.w_CrvNo")) return false;
    for (int32_t k = 0; k < open; ++k) Feed(body_, std::u16string(Key(R::CurveStart)));
  }
  if (t.DimFl) {
    if (!W().DimFl) Feed(body_, std::u16string(Key(R::DimStart)));
  } else if (t.CrvFl) {
    // The numbers agree here, so the curve was opened earlier and something after it has closed
    // it. A new start would raise the number, and so the state cannot be reached.
    if (!W().CrvFl)
      return Refuse("working.w_CrvFl", "true, but curve " + Words(t.CrvNo) +
                                           " is closed by then: only the lines of a curve, "
                                           "marks and the host's tables may follow its start while it stays open");
  } else {
    Close();
  }
  // Last, because marks wait for the next entity and leave the curve or dimension as it is.
  return Marks(t.Attr, t.IPNo, "working.w_Attr", "working.w_IPNo");
}

}  // namespace

// Builds the lines, chooses the encoding, encodes them, and reads the bytes back for a full
// comparison. The status is set to Written only after that comparison, so a result with that
// status has been read back as the given state.
HostFileResult HostFileBytes(const TJGdata& state, const HostFileOptions& options) noexcept {
  HostFileResult r;
  try {
    Writer w(state, options.working);
    if (!w.Run()) {
      r.status = HostFileStatus::Refused;
      r.field = std::move(w.refusal.field);
      r.reason = std::move(w.refusal.reason);
      return r;
    }
    Refusal refusal;
    // Clears the bytes as well, since a refusal can come after they have been made and must not
    // leave a file that differs from the state.
    const auto refuse = [&](Refusal&& why) {
      r.status = HostFileStatus::Refused;
      r.field = std::move(why.field);
      r.reason = std::move(why.reason);
      r.bytes.clear();
    };
    // Only a UTF-8 file reads as MojiCode true.
    TextEncoding e = TextEncoding::Utf8;
    // A given encoding is held to MojiCode in both directions: UTF-8 with MojiCode false is
    // refused, and so is another encoding with MojiCode true.
    if (options.encoding) {
      e = *options.encoding;
      if ((e == TextEncoding::Utf8) != state.MojiCode) {
        refuse({"MojiCode", Words(state.MojiCode) + ", but the file is to be written in " + EncodingName(e) +
                                ": only a UTF-8 file reads as MojiCode true"});
        return r;
      }
    } else if (!state.MojiCode) {
      // The first walk only asks whether the ANSI code page can hold each text, so it has no
      // refusal to fill. If it cannot, UTF-16 is used, which also reads back with MojiCode false.
      EncodingCheck ansi{TextEncoding::Ansi, nullptr};
      e = mem::WalkStates(state, state, options.working, options.working, ansi) ? TextEncoding::Ansi
                                                                                : TextEncoding::Utf16LE;
    }
    r.encoding = e;
    // Asked again for the encoding finally chosen, this time with the reason kept. It has to come
    // before Encode, where a character that does not fit would be lost.
    EncodingCheck held{e, &refusal};
    if (!mem::WalkStates(state, state, options.working, options.working, held)) {
      refuse(std::move(refusal));
      return r;
    }
    r.bytes = Encode(w.lines, e);
    // The safety net: the file as the toolkit reads it is the state.
    TJGdata back;
    // A failed load says nothing about the state, so it is treated as lack of memory and not as a
    // refusal.
    if (TJwwReader(back).LoadBytes(r.bytes) != ReadStatus::Ok) throw std::bad_alloc();
    // The font the writer ended on lets Held tell a real working state from the defaults given
    // when memory runs out.
    const TJwwWorkState backWork = w.Held(back);
    Difference d{refusal};
    // Unlike the earlier walks, this one has two different states, the given one and the one read
    // back. The working state takes part only if the caller gave one.
    if (!mem::WalkStates(state, back, options.working, options.working ? &backWork : nullptr, d)) {
      refuse(std::move(refusal));
      return r;
    }
    r.status = HostFileStatus::Written;
  } catch (...) {
    // Field, reason and bytes are emptied, so nothing half made is left beside this status.
    r.status = HostFileStatus::OutOfMemory;
    r.bytes.clear();
    r.field.clear();
    r.reason.clear();
  }
  return r;
}

HostFileResult WriteHostFile(const std::u16string& path, const TJGdata& state,
                             const HostFileOptions& options) noexcept {
  // The file is touched only when the bytes were made and compared, so a refusal leaves what is at
  // the path as it was. The bytes are dropped in each case, since this caller wants the status,
  // the encoding and the reason.
  HostFileResult r = HostFileBytes(state, options);
  if (r.Ok() && !WriteFileAtomic(path, r.bytes)) r.status = HostFileStatus::NotWritten;
  r.bytes.clear();
  return r;
}

}  // namespace jw
