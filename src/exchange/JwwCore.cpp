// TJGdata core: initial values, lifecycle and the answer file.
#include <cstdint>
#include <cstring>
#include <utility>

#include "jw/JwwGaibu.h"
#include "exchange/JwwAppend.h"
#include "exchange/JwwEntityArrays.h"
#include "exchange/JwwStream.h"
#include "exchange/JwwNumberTexts.h"
#include "exchange/JwwWriterText.h"
#include "jw/Platform.h"

namespace jw {

namespace {

template <class T>
void Clear(TJwwArray<T>& arr, int32_t& count) {
  arr.SetLength(0);
  count = 0;
}

// Fresh entries of the given length: shrinking to 0 first drops every old value.
template <class T>
void Reset(TJwwArray<T>& arr, int32_t length) {
  arr.SetLength(0);
  GrowTo(arr, length);
}

}  // namespace

TJGdata::TJGdata() noexcept { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() noexcept try {
  failure_ = TJwwFailure::None;
  stream_.reset();
  w_ = TJwwWorkState{};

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
  ForEachEntityArray(*this, [](auto& arr, int32_t& count, int32_t) { Clear(arr, count); });
  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;
  t_Mem.text_.SetLength(0);
  t_MemN = 0;
  Clear(t_PLine, t_PLineN);
  aCol = 0, aSCol = 0;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::DataFree() noexcept {
  // Counts stay as they are; every reader below clamps to the real length.
  LGrpStat.SetLength(0);
  LGrpName.SetLength(0);
  LayStat.SetLength(0);
  LayName.SetLength(0);
  IPoints.SetLength(0);
  EntNo.SetLength(0);
  ForEachEntityArray(*this, [](auto& arr, int32_t&, int32_t) { arr.SetLength(0); });
  t_Mem.text_.SetLength(0);
  t_PLine.SetLength(0);
}

void TJGdata::StopJwwGaibu() noexcept {
  try {
    if (stream_) Steps::RestartAnswerStream(*this);  // what was handed off goes too
  } catch (...) {
    Steps::MarkFailed(*this);  // no memory to open the answer again
  }
  t_MemN = 0;
  t_Mem.text_.SetLength(0);
}

std::string_view TJGdata::AnswerBytes(std::string& scratch) const noexcept try {
  if (stream_ && stream_->any) return t_Mem.text_.Rest(MojiCode, scratch);
  const int32_t n = t_MemN < 0 ? 0 : (t_MemN > t_Mem.text_.Length() ? t_Mem.text_.Length() : t_MemN);
  return t_Mem.text_.Answer(n, MojiCode, scratch);
} catch (...) {
  return {};
}

std::string TJGdata::AnswerBytes() const noexcept try {
  std::string scratch;
  const std::string_view bytes = AnswerBytes(scratch);
  if (bytes.data() == scratch.data()) return scratch;
  return std::string(bytes);
} catch (...) {
  return {};
}

bool TJGdata::SaveTempFile(const std::u16string& fn) noexcept try {
  if (Failed()) {
    stream_.reset();  // nothing of a partial answer may reach the file
    return false;
  }
  if (stream_) return Steps::SaveStreamed(*this, fn, true);
  std::string scratch;
  const std::string_view bytes = AnswerBytes(scratch);
  if (bytes.empty()) {  // out of memory building it
    Steps::MarkFailed(*this);
    return false;
  }
  if (WriteFileAtomic(fn, bytes)) return true;
  // The host must never read its own input back as commands. Only a regular
  // file goes: DeleteFileSafe leaves a device or a FIFO alone. The save has
  // failed either way, and says so.
  if (FileExistsSafe(fn)) static_cast<void>(DeleteFileSafe(fn));
  return false;
} catch (...) {
  Steps::MarkFailed(*this);
  return false;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) noexcept { a1 = a2; }

void TJGdata::S_Init() noexcept try {
  // Every attribute starts over; the marks and brackets of an entity being
  // read are no attribute and stay.
  TJwwWorkState fresh;
  fresh.IPNo = w_.IPNo;
  fresh.Attr = w_.Attr;
  fresh.CrvNo = w_.CrvNo;
  fresh.CrvFl = w_.CrvFl;
  fresh.DimFl = w_.DimFl;
  w_ = std::move(fresh);
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::SendMem(const std::u16string& s) noexcept try { Steps::SendText(*this, {}, s, false); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::SendMem(std::u16string&& s) noexcept try { Steps::SendText(*this, {}, s, false); } catch (...) { Steps::MarkFailed(*this); }

void TJGdata::S_Comment(const std::u16string& s) noexcept try {
  Steps::SendText(*this, "h#", std::u16string_view(s).substr(0, writer::StandaloneEnd(s)), true);
} catch (...) {
  Steps::MarkFailed(*this);
}

char* TJGdata::Steps::OpenEntrySlow(TJGdata& g, size_t room) {
  // A failed object appends nothing; MarkFailed emptied the buffer, so every
  // entry comes this way.
  if (g.Failed()) throw std::bad_alloc();
  // Every thousandth entry comes this way too: the place to hand lines off.
  if (g.stream_ && g.t_MemN == g.t_Mem.text_.Written()) Steps::HandOffAnswer(g);
  if (g.t_MemN < 0) g.t_MemN = 0;  // a caller may have written the count
  ++g.t_MemN;
  if (g.t_MemN % 1000 == 1) g.t_Mem.text_.SetLength(g.t_MemN + 999);
  g.t_Mem.text_.EnsureIndex(g.t_MemN - 1);
  return g.t_Mem.text_.Open(g.t_MemN - 1, room);
}

void TJGdata::Steps::SendAscii(TJGdata& g, std::string_view s) { CloseEntry(g, writer::PutAscii(OpenEntry(g, s.size()), s)); }

void TJGdata::Steps::SendText(TJGdata& g, std::string_view prefix, std::u16string_view s, bool withoutControls) {
  char* p = Steps::OpenEntry(g, prefix.size() + 3 * s.size());
  p = writer::PutAscii(p, prefix);
  Steps::CloseEntry(g, g.t_Mem.text_.PutUtf16(p, s, withoutControls));
}

void TJGdata::Steps::SendNumbers(TJGdata& g, std::string_view key, std::initializer_list<double> values) {
  char* p = Steps::OpenEntry(g, key.size() + values.size() * writer::kNumberRoom);
  p = writer::PutAscii(p, key);
  Steps::CloseEntry(g, PutNumbers(g, p, values));
}

char* TJGdata::Steps::PutNumbers(const TJGdata& g, char* p, std::initializer_list<double> values) {
  return g.texts_ != nullptr ? g.texts_->Put(p, values) : writer::PutNumbers(p, values);
}

TJwwWorkState TJGdata::WorkState() const noexcept try {
  return w_;
} catch (...) {
  return TJwwWorkState{.Font = {}};  // the default font's name would need memory too
}

void TJGdata::Steps::MarkFailed(TJGdata& g, TJwwFailure why) noexcept {
  // The first cause stays: what follows a failure is its consequence.
  if (g.failure_ == TJwwFailure::None) g.failure_ = why;
  // The partial answer goes, and with it the memory it held.
  g.t_Mem.text_.SetLength(0);
  g.t_MemN = 0;
  // A count raised just before its array failed to grow.
  g.t_PLineN = g.t_PLine.Clamp(g.t_PLineN);
  g.EntN = g.EntNo.Clamp(g.EntN);
  ForEachEntityArray(g, [](const auto& arr, int32_t& count, int32_t) { count = arr.Clamp(count); });
}

void TJGdata::Steps::AddEntNo(TJGdata& g, int32_t yn, int32_t no) {
  if (g.Failed()) throw std::bad_alloc();  // a failed object stores nothing
  g.EntNo[Steps::Grow(g, g.EntNo, g.EntN)] = TJwwEntNo{yn, no};
}

void TJGdata::Steps::GetWorkAttr(const TJGdata& g, TJwwEntAttr& att) {
  att.IPNo = g.w_.IPNo;
  att.LGrp = g.w_.LGrp;
  att.Lay = g.w_.Lay;
  att.Col = g.w_.Col;
  att.Ltp = g.w_.Ltp;
  att.Wid = g.w_.Wid;
  att.Attr = g.w_.Attr;
}

}  // namespace jw
