// TJGdata core: initial values, lifecycle, the command buffer and the answer file.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "jw/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "jw/Platform.h"
#include "jw/Utf.h"

namespace jw {

namespace {

const char16_t kDefaultFont[] = u"<ＭＳ ゴシック>";

template <class T>
void Clear(TJwwArray<T>& arr, int32_t& count) {
  arr.SetLength(0);
  count = 0;
}

// Fresh entries of the given length: shrinking to 0 first drops every old value.
template <class T>
void Reset(TJwwArray<T>& arr, int32_t length) {
  arr.SetLength(0);
  arr.SetLength(length);
}

// Grows a block of plain bytes. realloc can move the pages of a large block
// instead of copying them. Running out of memory goes where operator new's
// does: the new handler, else std::bad_alloc.
void* GrowBytes(void* old, size_t bytes) {
  for (;;) {
    if (void* p = std::realloc(old, bytes)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

constexpr char kMarkedHq[] = "\xEF\xBB\xBFhq\r\n";

// Three bytes from 0xED 0xA0 on: an unpaired surrogate as the buffer keeps it.
bool IsSurrogateLead(const unsigned char* p) { return p[0] == 0xED && p[1] >= 0xA0; }

// Entry bytes as the UTF-8 answer has them: an unpaired surrogate is U+FFFD.
void AppendUtf8(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t from = 0;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (!IsSurrogateLead(p + i)) continue;
    out.append(bytes.substr(from, i - from));
    out.append("\xEF\xBF\xBD");
    from = i + 3;
    i += 2;
  }
  out.append(bytes.substr(from));
}

// The buffer's bytes of one run of characters beyond ASCII, as UTF-16.
void DecodeRun(std::u16string& out, const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned b = *p;
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      p += 1;
    } else if (b < 0xE0) {
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else if (b < 0xF0) {
      out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
      p += 3;
    } else {
      const uint32_t cp = ((b & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      p += 4;
    }
  }
}

// Entry bytes in the ANSI code page. ASCII is the same byte there; the runs
// beyond it go through the encoder as the UTF-16 they were given as.
void AppendAnsiFromUtf8(std::string& out, std::string_view bytes, std::u16string& run) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const auto* q = p;
    while (q < end && *q < 0x80) ++q;
    out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
    if (q == end) break;
    p = q;
    while (q < end && *q >= 0x80) ++q;
    run.clear();
    DecodeRun(run, p, q);
    AppendAnsi(out, run);
    p = q;
  }
}

}  // namespace

namespace writer {

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutPair(char* p, uint32_t v) { std::memcpy(p, kPairs + 2 * v, 2); }

// v < 10^9 in decimal.
char* PutWhole(char* p, uint32_t v) {
  const int n = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : v < 100000 ? 5 : v < 1000000 ? 6
                : v < 10000000 ? 7 : v < 100000000 ? 8 : 9;
  char* q = p + n;
  while (v >= 100) {
    q -= 2;
    PutPair(q, v % 100);
    v /= 100;
  }
  if (v >= 10)
    PutPair(q - 2, v);
  else
    q[-1] = static_cast<char>('0' + v);
  return p + n;
}

// v < 10^8 as eight decimal digits with leading zeros, the first in the
// lowest byte: the halves, quarters and digits split side by side in one
// word by multiplying with scaled reciprocals.
uint64_t EightDigits(uint32_t v) {
  const uint64_t halves = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Drawings hold mostly numbers of a few decimals, printed here directly.
// When a decimal D of at most 15 significant digits reads back as v, D is
// v rounded to 15 digits: the next such decimal lies at least 1e-15 of v
// away, and v lies within 1.2e-16 of D. FloatToText prints exactly D then,
// positionally from 1e-4 on. Returns null for every other number. Writes
// up to 17 bytes, of which it keeps those it returns.
char* PutShortDecimal(char* p, double v) {
  constexpr double kScale = 1e6;  // six decimals; below 1e9 the digits stay at 15 or fewer
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e9)) return nullptr;
  // Within 0.25 of D x 1e6 when D exists, so rounding finds it.
  const auto m = static_cast<int64_t>(a * kScale + 0.5);
  if (static_cast<double>(m) / kScale != a) return nullptr;
  *p = '-';
  p += v < 0 ? 1 : 0;
  const auto whole = static_cast<uint32_t>(m / 1000000);
  const auto frac = static_cast<uint32_t>(m % 1000000);
  if (kLittleEndian && whole < 100000000) {
    // The digits without a branch each: eight written, the leading zeros
    // shifted out.
    const int n = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) + (whole >= 100000) +
                  (whole >= 1000000) + (whole >= 10000000);
    const uint64_t digits = EightDigits(whole) >> (8 * (8 - n));
    std::memcpy(p, &digits, 8);
    p += n;
  } else {
    p = PutWhole(p, whole);
  }
  if (frac == 0) return p;
  *p = '.';
  if (kLittleEndian) {
    // Six decimals and two zeros; the trailing zeros are the high bytes that
    // hold '0'.
    const uint64_t digits = EightDigits(frac * 100);
    std::memcpy(p + 1, &digits, 8);
    return p + 1 + 8 - std::countl_zero(digits ^ 0x3030303030303030ull) / 8;
  }
  PutPair(p + 1, frac / 10000);
  PutPair(p + 3, frac / 100 % 100);
  PutPair(p + 5, frac % 100);
  p += 7;
  while (p[-1] == '0') --p;
  return p;
}

}  // namespace

char* PutFloat(char* p, double v) {
  if (v == 0) {
    *p = '0';
    return p + 1;
  }
  if (char* end = PutShortDecimal(p, v)) return end;
  // FloatToText's text, which is ASCII, narrowed into place.
  thread_local std::u16string text;
  text.clear();
  AppendFloatText(text, v);
  for (const char16_t c : text) *p++ = static_cast<char>(c);
  return p;
}

}  // namespace writer

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() try {
  failed_ = false;
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_IPNo = 0;
  w_LGrp = 0, w_Lay = 0, w_Col = 1, w_Ltp = 1, w_Wid = 0, w_Mjs = 1;
  w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  w_MjsC = 1, w_Mbs = 0;
  w_Font = kDefaultFont;
  w_Attr = 0, w_CrvNo = 0;
  w_CrvFl = false, w_DimFl = false;
  w_PtCol = 1, w_SlCol = 0;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0, ZumenYsize = 841.0;
  Mojisyu.fill(TJwwMojisyu{});
  // RGB keeps what it holds: the host's colour values survive a re-init.
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
  CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  Reset(IPoints, 100);
  IPointN = 0;
  WidF = false;
  Reset(LGrpStat, 16);
  Reset(LGrpName, 16);
  Reset(LayStat, 256);
  Reset(LayName, 256);

  Clear(EntNo, EntN);
  Clear(EntLine, EntLineN);
  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;
  Clear(EntCirc, EntCircN);
  Clear(EntArc, EntArcN);
  Clear(EntText, EntTextN);
  Clear(EntPnt, EntPntN);
  Clear(EntMark, EntMarkN);
  Clear(EntDim, EntDimN);
  Clear(EntBlk, EntBlkN);
  Clear(EntSld2, EntSld2N);
  Clear(EntSld3, EntSld3N);
  Clear(EntSld4, EntSld4N);
  Clear(EntSldC, EntSldCN);
  Clear(EntSldE, EntSldEN);
  Clear(EntSldO, EntSldON);
  Clear(EntSldG, EntSldGN);
  t_Mem.SetLength(0);
  t_MemN = 0;
  Clear(t_PLine, t_PLineN);
  aCol = 0, aSCol = 0;
} catch (...) {
  MarkFailed();
}

void TJGdata::DataFree() {
  // Counts stay as they are; every reader below clamps to the real length.
  LGrpStat.SetLength(0);
  LGrpName.SetLength(0);
  LayStat.SetLength(0);
  LayName.SetLength(0);
  IPoints.SetLength(0);
  EntNo.SetLength(0);
  EntLine.SetLength(0);
  EntCirc.SetLength(0);
  EntArc.SetLength(0);
  EntText.SetLength(0);
  EntPnt.SetLength(0);
  EntMark.SetLength(0);
  EntDim.SetLength(0);
  EntBlk.SetLength(0);
  EntSld2.SetLength(0);
  EntSld3.SetLength(0);
  EntSld4.SetLength(0);
  EntSldC.SetLength(0);
  EntSldE.SetLength(0);
  EntSldO.SetLength(0);
  EntSldG.SetLength(0);
  t_Mem.SetLength(0);
  t_PLine.SetLength(0);
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  t_Mem.SetLength(0);
}

std::string_view TJGdata::AnswerBytes(std::string& scratch) const try {
  const int32_t n = t_MemN < 0 ? 0 : (t_MemN > t_Mem.Length() ? t_Mem.Length() : t_MemN);
  return t_Mem.Answer(n, MojiCode, scratch);
} catch (...) {
  return {};
}

std::string TJGdata::AnswerBytes() const try {
  std::string scratch;
  const std::string_view bytes = AnswerBytes(scratch);
  if (bytes.data() == scratch.data()) return scratch;
  return std::string(bytes);
} catch (...) {
  return {};
}

bool TJGdata::SaveTempFile(const std::u16string& fn) try {
  if (failed_) return false;
  std::string scratch;
  const std::string_view bytes = AnswerBytes(scratch);
  if (bytes.empty()) {  // out of memory building it
    MarkFailed();
    return false;
  }
  if (WriteFileAtomic(fn, bytes)) return true;
  // The host must never read its own input back as commands. Only a regular
  // file goes: DeleteFileSafe leaves a device or a FIFO alone.
  if (FileExistsSafe(fn)) DeleteFileSafe(fn);
  return false;
} catch (...) {
  MarkFailed();
  return false;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::S_Init() try {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0, w_Lay = 0, w_Col = 1, w_Ltp = 1, w_Wid = 0, w_Mjs = 1;
  w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  w_MjsC = 1, w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1, w_SlCol = 0;
} catch (...) {
  MarkFailed();
}

void TJGdata::SendMem(const std::u16string& s) try { SendText({}, s, false); } catch (...) { MarkFailed(); }

void TJGdata::SendMem(std::u16string&& s) try { SendText({}, s, false); } catch (...) { MarkFailed(); }

void TJGdata::S_Comment(const std::u16string& s) try {
  SendText("h#", std::u16string_view(s).substr(0, writer::StandaloneEnd(s)), true);
} catch (...) {
  MarkFailed();
}

char* TJGdata::OpenEntrySlow(size_t room) {
  // A failed object appends nothing; MarkFailed emptied the buffer, so every
  // entry comes this way.
  if (failed_) throw std::bad_alloc();
  if (t_MemN < 0) t_MemN = 0;  // a caller may have written the count
  ++t_MemN;
  if (t_MemN % 1000 == 1) t_Mem.SetLength(t_MemN + 999);
  t_Mem.EnsureIndex(t_MemN - 1);
  return t_Mem.Open(t_MemN - 1, room);
}

void TJGdata::SendAscii(std::string_view s) { CloseEntry(writer::PutAscii(OpenEntry(s.size()), s)); }

void TJGdata::SendText(std::string_view prefix, std::u16string_view s, bool withoutControls) {
  char* p = OpenEntry(prefix.size() + 3 * s.size());
  p = writer::PutAscii(p, prefix);
  CloseEntry(t_Mem.PutUtf16(p, s, withoutControls));
}

void TJGdata::SendNumbers(std::string_view key, std::initializer_list<double> values) {
  char* p = OpenEntry(key.size() + values.size() * writer::kNumberRoom);
  p = writer::PutAscii(p, key);
  CloseEntry(writer::PutNumbers(p, values));
}

TJwwWorkState TJGdata::WorkState() const try {
  TJwwWorkState w;
  w.FlgLGrp = w_FlgLGrp, w.FlgLay = w_FlgLay, w.FlgCol = w_FlgCol, w.FlgLtp = w_FlgLtp, w.FlgWid = w_FlgWid;
  w.FlgMjs = w_FlgMjs, w.FlgMbs = w_FlgMbs, w.FlgFont = w_FlgFont, w.FlgPCol = w_FlgPCol, w.FlgSCol = w_FlgSCol;
  w.IPNo = w_IPNo, w.LGrp = w_LGrp, w.Lay = w_Lay, w.Col = w_Col, w.Ltp = w_Ltp, w.Wid = w_Wid, w.Mjs = w_Mjs;
  w.MjsW = w_MjsW, w.MjsH = w_MjsH, w.MjsD = w_MjsD;
  w.MjsC = w_MjsC, w.Mbs = w_Mbs;
  w.Font = w_Font;
  w.Attr = w_Attr, w.CrvNo = w_CrvNo;
  w.CrvFl = w_CrvFl, w.DimFl = w_DimFl;
  w.PtCol = w_PtCol, w.SlCol = w_SlCol;
  return w;
} catch (...) {
  return {};
}

void TJGdata::MarkFailed() noexcept {
  failed_ = true;
  // The partial answer goes, and with it the memory it held.
  t_Mem.SetLength(0);
  t_MemN = 0;
  // A count raised just before its array failed to grow.
  t_PLineN = t_PLine.Clamp(t_PLineN);
  EntN = EntNo.Clamp(EntN);
  EntLineN = EntLine.Clamp(EntLineN);
  EntCircN = EntCirc.Clamp(EntCircN);
  EntArcN = EntArc.Clamp(EntArcN);
  EntTextN = EntText.Clamp(EntTextN);
  EntPntN = EntPnt.Clamp(EntPntN);
  EntMarkN = EntMark.Clamp(EntMarkN);
  EntDimN = EntDim.Clamp(EntDimN);
  EntBlkN = EntBlk.Clamp(EntBlkN);
  EntSld2N = EntSld2.Clamp(EntSld2N);
  EntSld3N = EntSld3.Clamp(EntSld3N);
  EntSld4N = EntSld4.Clamp(EntSld4N);
  EntSldCN = EntSldC.Clamp(EntSldCN);
  EntSldEN = EntSldE.Clamp(EntSldEN);
  EntSldON = EntSldO.Clamp(EntSldON);
  EntSldGN = EntSldG.Clamp(EntSldGN);
}

void TJGdata::AddEntNo(int32_t yn, int32_t no) {
  if (failed_) throw std::bad_alloc();  // a failed object stores nothing
  EntNo[Grow(EntNo, EntN)] = TJwwEntNo{yn, no};
}

void TJGdata::GetWorkAttr(TJwwEntAttr& att) const {
  att.IPNo = w_IPNo;
  att.LGrp = w_LGrp;
  att.Lay = w_Lay;
  att.Col = w_Col;
  att.Ltp = w_Ltp;
  att.Wid = w_Wid;
  att.Attr = w_Attr;
}

// ---- the command buffer ----

TJwwMemBuffer::~TJwwMemBuffer() { Release(); }

void TJwwMemBuffer::Release() {
  std::free(text_);
  text_ = nullptr;
  size_ = capacity_ = start_ = 0;
  blocks_.clear();
  blocks_.shrink_to_fit();
  length_ = written_ = inBlock_ = 0;
  openHead_ = joining_ = wide_ = loneSurrogates_ = false;
}

void TJwwMemBuffer::SetLength(int32_t n) {
  if (n <= 0) {
    Release();
    return;
  }
  if (written_ > n) Truncate(n);
  const size_t blocks = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
  blocks_.resize(blocks);
  for (auto& b : blocks_)
    if (!b) b.reset(new Block);  // filled entry by entry, never read before
  length_ = n;
}

void TJwwMemBuffer::EnsureIndex(int32_t i) {
  if (i >= length_) SetLength(static_cast<int32_t>((static_cast<int64_t>(i) / kBlock + 1) * kBlock));
}

// The text doubles while it is small. Past a megabyte it goes straight to
// 64 MiB, more than any C library serves from its heap: such a block is
// mapped on its own, and growing it moves its pages instead of copying them
// (a copy would hold the old and the new text at once). Untouched capacity
// takes no memory.
void TJwwMemBuffer::Reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  constexpr size_t kFirst = size_t{4} << 10;
  constexpr size_t kSmall = size_t{1} << 20;
  constexpr size_t kMapped = size_t{64} << 20;
  size_t cap = capacity_ < kFirst ? kFirst : capacity_;
  while (cap < bytes) cap = cap > SIZE_MAX / 2 ? bytes : cap * 2;
  if (cap > kSmall && cap < kMapped) cap = bytes < kMapped ? kMapped : bytes;
  text_ = static_cast<char*>(GrowBytes(text_, cap));
  capacity_ = cap;
  if (cap >= kMapped) HintLargeBuffer(text_, cap);
}

void TJwwMemBuffer::Start() {
  Reserve(kMark + 64);
  std::memcpy(text_, kMarkedHq, kMark);
  size_ = kMark;
}

char* TJwwMemBuffer::Open(int32_t i, size_t room) {
  if (written_ > i) Truncate(i);
  while (written_ < i) Close(Begin(0));  // entries never written are empty
  return Begin(room);
}

void TJwwMemBuffer::CloseWide(Block& b, size_t end) {
  if (!b.wide) Widen(b, inBlock_);
  b.wide[static_cast<size_t>(inBlock_)] = end | (joining_ ? kWideJoined : 0);
}

void TJwwMemBuffer::Widen(Block& b, int32_t k) {
  b.wide.reset(new uint64_t[kBlock]);
  for (int32_t j = 0; j < k; ++j)
    b.wide[static_cast<size_t>(j)] = (b.base + (b.end[j] & kOffset)) | ((b.end[j] & kJoined) != 0 ? kWideJoined : 0);
}

size_t TJwwMemBuffer::End(int32_t i) const {
  const Block& b = *blocks_[Slot(i)];
  const int32_t k = i % kBlock;
  if (b.wide) return static_cast<size_t>(b.wide[static_cast<size_t>(k)] & ~kWideJoined);
  return static_cast<size_t>(b.base + (b.end[k] & kOffset));
}

bool TJwwMemBuffer::Joined(int32_t i) const {
  const Block& b = *blocks_[Slot(i)];
  const int32_t k = i % kBlock;
  return b.wide ? (b.wide[static_cast<size_t>(k)] & kWideJoined) != 0 : (b.end[k] & kJoined) != 0;
}

size_t TJwwMemBuffer::Start(int32_t i) const {
  if (i % kBlock == 0) return static_cast<size_t>(blocks_[Slot(i)]->base);
  return End(i - 1) + (Joined(i) ? 0 : 2);
}

std::string_view TJwwMemBuffer::Bytes(int32_t i) const {
  if (i < 0 || i >= written_) return {};
  const size_t from = Start(i);
  return std::string_view(text_ + from, End(i) - from);
}

void TJwwMemBuffer::Truncate(int32_t n) {
  if (n >= written_) return;
  if (n <= 0) {
    size_ = kMark;
    openHead_ = false;
  } else {
    // The entry now last gets its line end back, should the next have joined it.
    const size_t e = End(n - 1);
    text_[e] = '\r';
    text_[e + 1] = '\n';
    size_ = e + 2;
    openHead_ = !Joined(n - 1) && e > Start(n - 1) && text_[e - 1] == '"';
  }
  written_ = n;
  inBlock_ = n % kBlock;
}

char* TJwwMemBuffer::PutUtf16(char* p, std::u16string_view s, bool withoutControls) {
  const char16_t* q = s.data();
  const char16_t* const end = q + s.size();
  auto* o = reinterpret_cast<unsigned char*>(p);
  while (q < end) {
    const uint32_t c = *q++;
    if (c < 0x80) {
      if (!(withoutControls && writer::IsControl(static_cast<char16_t>(c)))) *o++ = static_cast<unsigned char>(c);
      continue;
    }
    wide_ = true;
    if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Controls left out between the two halves leave them a pair.
      const char16_t* r = q;
      if (withoutControls)
        while (r < end && writer::IsControl(*r)) ++r;
      if (r < end && *r >= 0xDC00 && *r <= 0xDFFF) {
        const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (*r - 0xDC00u);
        *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        q = r + 1;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) loneSurrogates_ = true;
    *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return reinterpret_cast<char*>(o);
}

std::u16string TJwwMemBuffer::operator[](int32_t i) const try {
  const std::string_view b = Bytes(i);
  std::u16string out;
  out.reserve(b.size());
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  DecodeRun(out, p, p + b.size());
  return out;
} catch (...) {
  return {};
}

std::string_view TJwwMemBuffer::Answer(int32_t count, bool utf8, std::string& scratch) const {
  if (count <= 0) return std::string_view(kMarkedHq).substr(utf8 ? 0 : kMark);
  // The text is the answer as it stands unless an encoding has to change
  // bytes or a caller's count cuts the entries short or long.
  if (count == written_ && !loneSurrogates_ && (utf8 || !wide_))
    return std::string_view(text_, size_).substr(utf8 ? 0 : kMark);
  scratch.clear();
  scratch.reserve(size_ + 2 * static_cast<size_t>(count > written_ ? count - written_ : 0));
  if (utf8) scratch.append(kMarkedHq, kMark);
  std::u16string run;
  auto append = [&](std::string_view bytes) {
    if (utf8)
      AppendUtf8(scratch, bytes);
    else
      AppendAnsiFromUtf8(scratch, bytes, run);
  };
  for (int32_t j = 0; j < count; ++j) {
    const std::string_view line = Bytes(j);
    append(line);
    // A text head ends with a quote: its text, the next entry, completes the line.
    if (!line.empty() && line.back() == '"' && j + 1 < count) append(Bytes(++j));
    scratch.append("\r\n");
  }
  return scratch;
}

}  // namespace jw
