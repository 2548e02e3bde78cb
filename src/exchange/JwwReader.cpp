// Reading the host's exchange file into TJGdata.
//
// A file is read a block at a time and interpreted line by line as its
// blocks arrive, so a load holds one block and what it stores, never the
// whole file nor a decoded copy of it. UTF-8 lines are split straight from
// the bytes (only runs of non-ASCII bytes get decoded); other encodings are
// decoded a piece of whole lines at a time.
#include "exchange/JwwReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <type_traits>

#include "exchange/JwwAppend.h"
#include "exchange/JwwTextKeys.h"
#include "util/MyFunc.h"
#include "util/Utf.h"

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

// How the splitter treats each ASCII character while separators are active.
enum : uint8_t { kKeep, kSep, kQuote, kEquals, kBreak, kDrop };
constexpr std::array<uint8_t, 128> kClass = [] {
  std::array<uint8_t, 128> a{};
  for (int c = 0; c < 0x20; ++c) a[c] = kDrop;
  a['\t'] = a[' '] = kSep;
  a['\n'] = a['\r'] = kBreak;
  a['"'] = kQuote;
  a['='] = kEquals;
  return a;
}();

// For each first character, the rows whose key begins with it, as bits in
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

// How a number text that read as 0 came to do so. Only asked when notes are
// attached, so the hot path never scans a number twice.
enum class ZeroForm { Zero, Bad, Range };

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

ZeroForm IntZeroForm(std::u16string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  bool hex = false;
  if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  const std::size_t first = i;
  bool nonzero = false;
  while (i < t.size() && (hex ? IsHexDigit(t[i]) : IsDigit(t[i]))) nonzero |= t[i++] != u'0';
  if (i == first || i != t.size()) return ZeroForm::Bad;
  return nonzero ? ZeroForm::Range : ZeroForm::Zero;
}

ZeroForm FloatZeroForm(std::u16string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  int digits = 0, points = 0;
  bool nonzero = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
      nonzero |= t[i] != u'0';
    } else if (t[i] == u'.' && points == 0) {
      ++points;
    } else {
      break;
    }
  }
  // A lone point or an exponent without mantissa scans, but spells no number.
  if (digits == 0) return ZeroForm::Bad;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    const std::size_t first = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i == first) return ZeroForm::Bad;
  }
  if (i != t.size()) return ZeroForm::Bad;
  return nonzero ? ZeroForm::Range : ZeroForm::Zero;
}

// The code unit at byte offset i of a text of the given encoding.
uint32_t UnitAt(std::string_view b, std::size_t i, TextEncoding enc) {
  const auto u = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[k])); };
  switch (enc) {
    case TextEncoding::Utf16LE: return u(i) | (u(i + 1) << 8);
    case TextEncoding::Utf16BE: return (u(i) << 8) | u(i + 1);
    default: return u(i);
  }
}

std::size_t UnitSize(TextEncoding enc) {
  return enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE ? 2 : 1;
}

// The end of the whole lines in b, which starts at a line: just past its last
// line break. A CR as the very last unit may still get its LF, so it does
// not end a line yet.
std::size_t WholeLinesEnd(std::string_view b, TextEncoding enc) {
  const std::size_t unit = UnitSize(enc);
  const std::size_t units = b.size() - b.size() % unit;
  for (std::size_t i = units; i >= unit;) {
    i -= unit;
    const uint32_t c = UnitAt(b, i, enc);
    // Seen from the back, a CR's LF would have been found first.
    if (c == u'\n' || (c == u'\r' && i + unit < units)) return i + unit;
  }
  return 0;
}

// Where a piece of b that starts at pos ends: just after the first line
// break at or beyond pos + 1 MiB, so that pieces hold whole lines and a
// decoded piece stays small.
std::size_t PieceEnd(std::string_view b, std::size_t pos, TextEncoding enc) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t unit = UnitSize(enc);
  if (b.size() - pos <= kPiece) return b.size();
  for (std::size_t i = pos + kPiece; i + unit <= b.size(); i += unit) {
    const uint32_t c = UnitAt(b, i, enc);
    if (c == u'\n') return i + unit;
    if (c == u'\r')
      return i + 2 * unit <= b.size() && UnitAt(b, i + unit, enc) == u'\n' ? i + 2 * unit : i + unit;
  }
  return b.size();
}

}  // namespace

TJwwReader::TJwwReader(TJGdata& data, TJwwReadNotes* notes) : g_(data), notes_(notes) { buf_.resize(256); }

std::u16string_view TJwwReader::Field(int32_t k) const {
  if (k < 0 || k >= n_) return {};
  const uint32_t begin = k == 0 ? 0 : ends_[static_cast<std::size_t>(k) - 1];
  return std::u16string_view(buf_.data() + begin, ends_[static_cast<std::size_t>(k)] - begin);
}

// Splits one line of s (up to its line break when kBreaks, else all of s)
// and returns the number of units consumed, line break included.
template <class Ch, bool kBreaks>
std::size_t TJwwReader::SplitUnits(const Ch* s, std::size_t len) {
  using U = std::make_unsigned_t<Ch>;
  constexpr bool kBytes = sizeof(Ch) == 1;
  char16_t* out = buf_.data();
  std::size_t w = 0;      // units written
  std::size_t start = 0;  // where the current field starts
  std::size_t i = 0;
  int32_t cur = 0;        // the current field
  bool active = true;     // separators active
  const auto grow = [&](std::size_t k) {
    buf_.resize(std::max(buf_.size() * 2, w + k));
    out = buf_.data();
  };
  // Past the line break that starts at i (or at the end of s).
  const auto pastBreak = [&](std::size_t k) -> std::size_t {
    if constexpr (!kBreaks) {
      return len;
    } else {
      for (; k < len; ++k) {
        const U c = static_cast<U>(s[k]);
        if (c == u'\n') return k + 1;
        if (c == u'\r') return (k + 1 < len && static_cast<U>(s[k + 1]) == u'\n') ? k + 2 : k + 1;
      }
      return len;
    }
  };

  std::size_t next = len;
  bool lineEnd = false;
  for (;;) {
    // A run of units that go one for one into the current field; it stops
    // where the buffer would be full, so the loop needs no other check.
    const std::size_t limit = std::min(len, i + (buf_.size() - w));
    if (active) {
      while (i < limit) {
        const uint32_t c = static_cast<U>(s[i]);
        if (c >= 0x80 || kClass[c] != kKeep) break;
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
    } else {
      while (i < limit) {
        const uint32_t c = static_cast<U>(s[i]);
        if (c < 0x20 || (kBytes && c >= 0x80)) break;
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
    }
    if (i == len) break;
    if (i == limit) {
      grow(1);
      continue;
    }
    // From here on the buffer has room for at least one more unit.
    const uint32_t c = static_cast<U>(s[i]);
    if (c >= 0x80) {
      if constexpr (kBytes) {
        // A run of non-ASCII bytes: ASCII never occurs inside a UTF-8
        // sequence, so the run decodes as it would within the whole text.
        std::size_t j = i + 1;
        while (j < len && static_cast<U>(s[j]) >= 0x80) ++j;
        scratch_.clear();
        AppendUtf8ToUtf16(scratch_, std::string_view(reinterpret_cast<const char*>(s + i), j - i));
        if (buf_.size() - w < scratch_.size()) grow(scratch_.size());
        std::memcpy(out + w, scratch_.data(), scratch_.size() * sizeof(char16_t));
        w += scratch_.size();
        i = j;
      } else {
        // Kana, kanji, half-width katakana, surrogates (a pair stays a
        // pair): kept whatever the separators.
        out[w++] = static_cast<char16_t>(c);
        ++i;
      }
      continue;
    }
    switch (kClass[c]) {
      case kSep:
        // Only a tab gets here once separators are off, and it is dropped.
        if (active && w != start) {
          ends_[static_cast<std::size_t>(cur)] = static_cast<uint32_t>(w);
          start = w;
          if (++cur == kMaxFields) {
            // The field list is full: the rest of the line is dropped.
            n_ = kMaxFields;
            return pastBreak(i + 1);
          }
        }
        break;
      case kQuote:
        active = false;
        break;
      case kEquals:
        active = false;
        out[w++] = u'=';
        break;
      case kBreak:
        if constexpr (kBreaks) {
          next = pastBreak(i);
          lineEnd = true;
        }
        break;
      default:  // other control characters are dropped
        break;
    }
    if (lineEnd) break;
    ++i;
  }
  ends_[static_cast<std::size_t>(cur)] = static_cast<uint32_t>(w);
  n_ = cur + 1;
  return next;
}

int32_t TJwwReader::Split(std::u16string_view line) {
  SplitUnits<char16_t, false>(line.data(), line.size());
  return n_;
}

TJwwRecord TJwwReader::Classify() const {
  const std::u16string_view f0 = Field(0);
  // "file=" holds an "=", and an "=" is rare in field 0.
  if (f0.find(u'=') != std::u16string_view::npos && KeyMatches(kRows[0], f0)) return kRows[0].rec;
  if (!f0.empty() && f0[0] < 128) {
    for (uint64_t rows = kRowsByFirst[f0[0]]; rows != 0; rows &= rows - 1) {
      const Row& row = kRows[std::countr_zero(rows)];
      if (KeyMatches(row, f0) && CountMatches(row, n_)) return row.rec;
    }
  }
  return n_ == 4 ? R::Line : R::Ignored;
}

std::string TJwwReader::FieldCountsFor(std::u16string_view field0) {
  std::string words;
  for (std::size_t r = 1; r + 1 < kRowCount; ++r) {
    const Row& row = kRows[r];
    if (row.ntest == NTest::Any || !KeyMatches(row, field0)) continue;
    if (!words.empty()) words += " or ";
    if (row.ntest == NTest::Ge) words += "at least ";
    words += std::to_string(row.n);
  }
  return words;
}

std::size_t TJwwReader::Start(std::string_view head) {
  g_.MojiCode = false;
  lines_ = 0;
  dimLine_ = false;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding_ = TextEncoding::Utf8;
    g_.MojiCode = true;
    return 3;
  }
  if (head.substr(0, 2) == "\xFF\xFE") {
    encoding_ = TextEncoding::Utf16LE;
    return 2;
  }
  if (head.substr(0, 2) == "\xFE\xFF") {
    encoding_ = TextEncoding::Utf16BE;
    return 2;
  }
  encoding_ = TextEncoding::Ansi;
  return 0;
}

std::size_t TJwwReader::Consume(std::string_view bytes, bool last) {
  const std::size_t end = last ? bytes.size() : WholeLinesEnd(bytes, encoding_);
  bytes = bytes.substr(0, end);
  if (encoding_ == TextEncoding::Utf8) {
    // Split straight from the bytes: only runs of non-ASCII get decoded.
    for (std::size_t p = 0; p < bytes.size();) {
      p += SplitUnits<char, true>(bytes.data() + p, bytes.size() - p);
      ++lines_;
      Interpret();
    }
    return end;
  }
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t piece = PieceEnd(bytes, pos, encoding_);
    chunk_.clear();
    AppendDecoded(chunk_, bytes.substr(pos, piece - pos), encoding_);
    for (std::size_t p = 0; p < chunk_.size();) {
      p += SplitUnits<char16_t, true>(chunk_.data() + p, chunk_.size() - p);
      ++lines_;
      Interpret();
    }
    pos = piece;
  }
  return end;
}

void TJwwReader::LoadBytes(std::string_view bytes) {
  const std::size_t mark = Start(bytes);
  Consume(bytes.substr(mark), true);
}

bool TJwwReader::LoadFile(const std::u16string& fn) {
  g_.MojiCode = false;
  lines_ = 0;
  if (!FileExistsSafe(fn)) return false;
  // Read and interpret block by block: a load holds one block of the file,
  // never all of it. A line longer than the block grows the block.
  try {
    std::ifstream f(std::filesystem::path(fn), std::ios::binary);
    if (!f) return false;
    // A small file needs no large block; fresh memory is not free.
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    f.seekg(0, std::ios::beg);
    if (!f) return false;
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string block(size >= 0 && static_cast<std::size_t>(size) < kBlock ? static_cast<std::size_t>(size) + 1 : kBlock,
                      '\0');
    std::size_t have = 0;
    bool started = false, last = false;
    while (!last) {
      f.read(block.data() + have, static_cast<std::streamsize>(block.size() - have));
      if (f.bad()) return false;
      have += static_cast<std::size_t>(f.gcount());
      last = f.eof();
      std::size_t from = 0;
      if (!started) {
        from = Start(std::string_view(block.data(), have));
        started = true;
      }
      from += Consume(std::string_view(block.data() + from, have - from), last);
      if (from == 0 && have == block.size()) block.resize(block.size() * 2);
      std::memmove(block.data(), block.data() + from, have - from);
      have -= from;
    }
    return true;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A path this platform cannot name, or a failing stream.
    return false;
  }
}

void TJwwReader::ParseLine(std::u16string_view line) {
  SplitUnits<char16_t, false>(line.data(), line.size());
  ++lines_;
  Interpret();
}

// ---- numbers ----

void TJwwReader::CheckNumber(int32_t field, std::u16string_view text, bool isInt) {
  const ZeroForm f = isInt ? IntZeroForm(text) : FloatZeroForm(text);
  if (f == ZeroForm::Bad) notes_->Note(*this, TJwwNote::NotNumber, field, text);
  if (f == ZeroForm::Range) notes_->Note(*this, TJwwNote::OutOfRange, field, text);
}

double TJwwReader::F(int32_t k) {
  const std::u16string_view t = Field(k);
  const double v = StrToFloatSafe(t);
  if (v == 0 && notes_) CheckNumber(k, t, false);
  return v;
}

int32_t TJwwReader::I(int32_t k) {
  const std::u16string_view t = Field(k);
  const int32_t v = StrToIntSafe(t);
  if (v == 0 && notes_) CheckNumber(k, t, true);
  return v;
}

// A number glued to the key in field 0 (lc5, cn3, hhp12).
int32_t TJwwReader::IGlued(std::u16string_view text) {
  const int32_t v = StrToIntSafe(text);
  if (v == 0 && notes_) CheckNumber(0, text, true);
  return v;
}

// ---- entities ----

template <class T>
T& TJwwReader::Append(TJwwArray<T>& arr, int32_t& count, int32_t kind) {
  return g_.AppendEntity(arr, count, kind);
}

// The attribute bits and the indicated-point stamp belong to one entity;
// every entity but a line also closes an open curve or dimension.
void TJwwReader::EndEntity(bool keepBrackets) {
  g_.w_Attr = 0;
  g_.w_IPNo = 0;
  if (!keepBrackets) {
    g_.w_CrvFl = false;
    g_.w_DimFl = false;
  }
}

void TJwwReader::FillText(TJwwEntText& t, int32_t no) {
  TJGdata& g = g_;
  g.GetWorkAttr(t.att);
  t.no = no;
  g.StyleText(t);
  t.x1 = F(1);
  t.y1 = F(2);
  t.x2 = F(3);
  t.y2 = F(4);
  t.fo = g.w_Font;
  t.st = Field(5);
}

void TJwwReader::ReadSolid(int32_t n) {
  TJGdata& g = g_;
  const int pts = n == 5 ? 2 : n == 7 ? 3 : 4;
  double x[5] = {}, y[5] = {};
  for (int p = 1; p <= pts; ++p) {
    x[p] = F(2 * p - 1);
    y[p] = F(2 * p);
  }
  // The reader's own tolerance, tighter than the writer's.
  const auto same = [&](int a, int b) { return std::fabs(x[a] - x[b]) <= 1e-12 && std::fabs(y[a] - y[b]) <= 1e-12; };
  int keep[4] = {1, 2, 3, 4};
  int k = pts;
  const auto pick = [&](std::initializer_list<int> ps) {
    k = 0;
    for (int p : ps) keep[k++] = p;
  };
  if (pts == 3) {
    if (same(1, 2)) pick({1, 3});
    else if (same(2, 3)) pick({1, 2});
  } else if (pts == 4) {
    if (same(1, 2) && same(1, 3)) pick({1, 4});
    else if (same(2, 3) && same(2, 4)) pick({1, 2});
    else if (same(1, 2) && same(3, 4)) pick({1, 3});
    else if (same(4, 1) || same(4, 2) || same(4, 3)) pick({1, 2, 3});
    else if (same(3, 1) || same(3, 2)) pick({1, 2, 4});
    else if (same(2, 1)) pick({1, 3, 4});
  }
  if (k == 2) {
    TJwwEntSld2& e = Append(g.EntSld2, g.EntSld2N, kEntSld2);
    e.Color = g.w_SlCol;
    e.x1 = x[keep[0]], e.y1 = y[keep[0]], e.x2 = x[keep[1]], e.y2 = y[keep[1]];
  } else if (k == 3) {
    TJwwEntSld3& e = Append(g.EntSld3, g.EntSld3N, kEntSld3);
    e.Color = g.w_SlCol;
    e.x1 = x[keep[0]], e.y1 = y[keep[0]], e.x2 = x[keep[1]], e.y2 = y[keep[1]];
    e.x3 = x[keep[2]], e.y3 = y[keep[2]];
  } else {
    TJwwEntSld4& e = Append(g.EntSld4, g.EntSld4N, kEntSld4);
    e.Color = g.w_SlCol;
    e.x1 = x[1], e.y1 = y[1], e.x2 = x[2], e.y2 = y[2], e.x3 = x[3], e.y3 = y[3], e.x4 = x[4], e.y4 = y[4];
  }
  EndEntity(false);
}

void TJwwReader::ReadRoundSolid(TJwwRecord r) {
  TJGdata& g = g_;
  const auto fill = [&](auto& e) {
    e.Color = g.w_SlCol;
    e.cx = F(1), e.cy = F(2), e.cr = F(3), e.he = F(4), e.ka = F(5), e.sa = F(6), e.da = F(7);
  };
  switch (r) {
    case R::SolidC: {
      TJwwEntSldC& e = Append(g.EntSldC, g.EntSldCN, kEntSldC);
      fill(e);
      e.fl = I(8);
      break;
    }
    case R::SolidE: {
      TJwwEntSldC& e = Append(g.EntSldE, g.EntSldEN, kEntSldE);
      fill(e);
      e.fl = I(8);
      break;
    }
    case R::SolidO: {
      TJwwEntSldD& e = Append(g.EntSldO, g.EntSldON, kEntSldO);
      fill(e);
      e.ri = F(8);
      break;
    }
    default: {
      TJwwEntSldD& e = Append(g.EntSldG, g.EntSldGN, kEntSldG);
      fill(e);
      e.ri = F(8);
      break;
    }
  }
  EndEntity(false);
}

// A layer-group or layer name: the rest of field 0 after its key, then every
// further field after one space.
std::u16string TJwwReader::JoinName() const {
  std::u16string name(Field(0).substr(3));
  for (int32_t k = 1; k < n_; ++k) {
    name += u' ';
    name += Field(k);
  }
  return name;
}

// ---- one line ----

void TJwwReader::Interpret() {
  TJGdata& g = g_;
  const std::u16string_view f0 = Field(0);
  const TJwwRecord rec = Classify();
  switch (rec) {
    case R::FileName:
      g.ZumenFile.assign(f0.size() > 5 ? f0.substr(5) : std::u16string_view());
      break;
    case R::AxisAngle:
      g.Jikukaku = F(1);
      break;
    case R::LGrpScales:
      for (int32_t k = 0; k < 16; ++k) g.LGrpScale[static_cast<std::size_t>(k)] = F(k + 1);
      break;
    case R::SheetSize:
      g.ZumenXsize = F(1);
      g.ZumenYsize = F(2);
      break;
    case R::StyleWidths:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].W = F(k);
      break;
    case R::StyleHeights:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].H = F(k);
      break;
    case R::StyleDValues:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].D = F(k);
      break;
    case R::StyleColours:
      for (int32_t k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].C = I(k);
      break;
    case R::PaperSize:
      g.Zusun = true;
      break;
    case R::Area:
      g.AreaX1 = F(1);
      g.AreaY1 = F(2);
      g.AreaX2 = F(3);
      g.AreaY2 = F(4);
      break;
    case R::ColourValues: {
      // Values beyond the table's 356 entries are dropped.
      const int32_t last = std::min<int32_t>(n_ - 1, static_cast<int32_t>(g.RGB.size()) - 1);
      for (int32_t k = 1; k <= last; ++k) g.RGB[static_cast<std::size_t>(k)] = I(k);
      break;
    }
    case R::LGrpName:
      if (g.LGrpName.Valid(g.w_LGrp)) g.LGrpName[g.w_LGrp] = JoinName();
      break;
    case R::LayName:
      if (g.w_LGrp >= 0 && g.w_LGrp < 16 && g.w_Lay >= 0 && g.w_Lay < 16 && g.LayName.Valid(g.w_LGrp * 16 + g.w_Lay))
        g.LayName[g.w_LGrp * 16 + g.w_Lay] = JoinName();
      break;
    case R::LGrp:
    case R::Lay: {
      // One hexadecimal digit after the key; anything else reads as 0.
      const std::u16string_view digit = f0.substr(2, 1);
      const char16_t hex[2] = {u'$', digit.empty() ? u'\0' : digit[0]};
      int32_t v = StrToIntSafe(std::u16string_view(hex, 1 + digit.size()));
      if (v < 0 || v > 15) v = 0;
      if (v == 0 && notes_ && digit != u"0") notes_->Note(*this, TJwwNote::NotNumber, 0, digit);
      if (rec == R::LGrp) {
        if (g.w_FlgLGrp) {
          g.CurLGrp = v;
          g.w_FlgLGrp = false;
        }
        g.w_LGrp = v;
        if (n_ >= 2 && g.LGrpStat.Valid(v)) g.LGrpStat[v] = I(1);
      } else {
        if (g.w_FlgLay) {
          g.CurLay = v;
          g.w_FlgLay = false;
        }
        g.w_Lay = v;
        if (n_ >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 && g.LayStat.Valid(g.w_LGrp * 16 + v))
          g.LayStat[g.w_LGrp * 16 + v] = I(1);
      }
      g.w_CrvFl = false;
      break;
    }
    case R::Col: {
      const int32_t v = IGlued(f0.substr(2));
      if (g.w_FlgCol) {
        g.CurCol = v;
        g.w_FlgCol = false;
      }
      g.w_Col = v;
      if (v == 10 && n_ >= 2) g.w_SlCol = I(1);
      g.w_CrvFl = false;
      break;
    }
    case R::Ltp: {
      const int32_t v = IGlued(f0.substr(2));
      if (g.w_FlgLtp) {
        g.CurLtp = v;
        g.w_FlgLtp = false;
      }
      g.w_Ltp = v;
      g.w_CrvFl = false;
      break;
    }
    case R::Wid: {
      const int32_t v = IGlued(f0.substr(2));
      if (g.w_FlgWid) {
        g.CurWid = v;
        g.w_FlgWid = false;
      }
      g.w_Wid = v;
      g.WidF = true;
      g.w_CrvFl = false;
      break;
    }
    case R::Font: {
      const std::u16string_view s = f0.substr(3);
      if (g.CurFont.empty()) g.CurFont.assign(s);
      g.w_Font.assign(s);
      g.w_CrvFl = false;
      break;
    }
    case R::Style: {
      const int32_t v = IGlued(f0.substr(2));
      const bool free = v == 0 && n_ >= 5;
      double mw = 0, mh = 0, md = 0;
      int32_t mc = 0;
      if (free) {
        mw = F(1);
        mh = F(2);
        md = F(3);
        mc = I(4);
      }
      if (g.w_FlgMjs) {
        g.CurMjs = v;
        if (free) {
          g.CurMjsW = mw;
          g.CurMjsH = mh;
          g.CurMjsD = md;
          g.CurMjsC = mc;
        }
        g.w_FlgMjs = false;
      }
      g.w_Mjs = v;
      if (free) {
        g.w_MjsW = mw;
        g.w_MjsH = mh;
        g.w_MjsD = md;
        g.w_MjsC = mc;
      }
      g.w_CrvFl = false;
      break;
    }
    case R::BaseCode: {
      int32_t v = IGlued(f0.substr(2, 1));
      if (v < 0 || v > 8) v = 0;
      g.w_Mbs = v;
      g.w_CrvFl = false;
      break;
    }
    case R::AttrBit1: g.w_Attr |= 1; break;
    case R::AttrBit2: g.w_Attr |= 2; break;
    case R::AttrBit4: g.w_Attr |= 4; break;
    case R::AttrBit8: g.w_Attr |= 8; break;
    case R::AttrBit16: g.w_Attr |= 16; break;
    case R::PointColour:
      g.w_PtCol = IGlued(f0.substr(2));
      g.w_CrvFl = false;
      break;
    case R::CurveStart:
      ++g.w_CrvNo;
      g.w_CrvFl = true;
      g.w_DimFl = false;
      break;
    case R::DimStart:
      g.w_DimFl = true;
      g.w_CrvFl = false;
      dimLine_ = false;
      break;
    case R::End:
      g.w_CrvFl = false;
      g.w_DimFl = false;
      break;
    case R::IndPoint: {
      constexpr std::pair<std::u16string_view, int32_t> kSuffixes[] = {{u"-", 1}, {u"ln", 2}, {u"ci", 3}, {u"ch", 4}};
      std::u16string_view number = f0.substr(2);
      int32_t sta = 0;
      for (const auto& [suffix, code] : kSuffixes) {
        const std::size_t p = f0.find(suffix);
        if (p == std::u16string_view::npos) continue;
        number = p >= 2 ? f0.substr(2, p - 2) : std::u16string_view();
        sta = code;
      }
      const int32_t n = StrToIntSafe(number);
      if (n < 1 || n > 99 || !g.IPoints.Valid(n)) {
        if (notes_) notes_->Note(*this, TJwwNote::PointNumber, 0, number);
        break;
      }
      TJwwIndPoint& ip = g.IPoints[n];
      ip.flg = true;
      ip.x = F(1);
      ip.y = F(2);
      ip.sta = sta;
      ++g.IPointN;
      break;
    }
    case R::IndPointStamp: {
      std::size_t len = f0.size();
      for (const std::u16string_view suffix : {std::u16string_view(u"ln"), std::u16string_view(u"ci"),
                                               std::u16string_view(u"ch")}) {
        const std::size_t p = f0.find(suffix);
        if (p != std::u16string_view::npos && p >= 3) len = p - 3;
      }
      g.w_IPNo = IGlued(f0.substr(3, len));
      break;
    }
    case R::Circle: {
      TJwwEntCircle& e = Append(g.EntCirc, g.EntCircN, kEntCirc);
      e.cx = F(1);
      e.cy = F(2);
      e.cr = F(3);
      EndEntity(false);
      break;
    }
    case R::Arc: {
      TJwwEntArc& e = Append(g.EntArc, g.EntArcN, kEntArc);
      e.cx = F(1);
      e.cy = F(2);
      e.cr = F(3);
      e.sa = F(4);
      e.ea = F(5);
      e.he = F(6);
      e.ka = F(7);
      EndEntity(false);
      break;
    }
    case R::Text:
      if (g.w_DimFl && f0 == u"cs") {
        if (!dimLine_ && notes_) notes_->Note(*this, TJwwNote::DimWithoutLine, -1, {});
        TJwwEntDim& d = Append(g.EntDim, g.EntDimN, kEntDim);
        d.lin = g.EntSunLine;
        d.lin.CrvNo = 0;
        FillText(d.txt, 2);
      } else {
        const auto* key = std::find(std::begin(kTextKeys), std::end(kTextKeys), f0);
        FillText(Append(g.EntText, g.EntTextN, kEntText), static_cast<int32_t>(key - std::begin(kTextKeys)));
      }
      EndEntity(false);
      break;
    case R::Point: {
      TJwwEntPnt& e = Append(g.EntPnt, g.EntPntN, kEntPnt);
      e.att.Col = g.w_PtCol;
      e.px = F(1);
      e.py = F(2);
      EndEntity(false);
      break;
    }
    case R::Mark: {
      TJwwEntMark& e = Append(g.EntMark, g.EntMarkN, kEntMark);
      e.att.Col = g.w_PtCol;
      e.px = F(1);
      e.py = F(2);
      e.bai = F(3);
      e.ang = F(4);
      e.cod = I(5);
      EndEntity(false);
      break;
    }
    case R::Block: {
      TJwwEntBlk& e = Append(g.EntBlk, g.EntBlkN, kEntBlk);
      e.px = F(1);
      e.py = F(2);
      e.nam.assign(Field(3));
      EndEntity(false);
      break;
    }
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
    case R::Line: {
      const double x1 = StrToFloatSafe(f0);
      if (x1 == 0 && notes_) {
        const ZeroForm form = FloatZeroForm(f0);
        if (form != ZeroForm::Zero)
          notes_->Note(*this, form == ZeroForm::Bad ? TJwwNote::KeyAsLine : TJwwNote::OutOfRange, 0, f0);
      }
      const double y1 = F(1), x2 = F(2), y2 = F(3);
      if (g.w_DimFl) {
        // The pending line of the open dimension; its text closes it.
        g.GetWorkAttr(g.EntSunLine.att);
        g.EntSunLine.CrvNo = 0;
        g.EntSunLine.x1 = x1, g.EntSunLine.y1 = y1, g.EntSunLine.x2 = x2, g.EntSunLine.y2 = y2;
        dimLine_ = true;
      } else {
        TJwwEntLine& e = Append(g.EntLine, g.EntLineN, kEntLine);
        e.CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
      }
      EndEntity(true);
      break;
    }
    case R::Ignored:
      if (notes_ && !(n_ == 1 && f0.empty()))
        notes_->Note(*this, FieldCountsFor(f0).empty() ? TJwwNote::NoRecord : TJwwNote::FieldCount, -1, f0);
      break;
  }
}

// ---- TJGdata's entry points ----

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  try {
    TJwwReader reader(*this);
    return reader.LoadFile(fn);
  } catch (...) {
    // Out of memory part way: what was read stays, the caller sees false.
    return false;
  }
}

void TJGdata::LoadTempBytes(std::string_view bytes) {
  try {
    TJwwReader reader(*this);
    reader.LoadBytes(bytes);
  } catch (...) {
  }
}

void TJGdata::ParseTempLine(std::u16string_view line) {
  try {
    TJwwReader reader(*this);
    reader.ParseLine(line);
  } catch (...) {
  }
}

}  // namespace jw
