// TJGdata core: initial values, lifecycle and the answer file.
#include <cstdint>

#include "jw/JwwGaibu.h"
#include "exchange/JwwAppend.h"
#include "exchange/JwwStream.h"
#include "exchange/JwwWriterText.h"
#include "jw/Platform.h"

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

}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  stream_.reset();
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
  t_Mem.text_.SetLength(0);
  t_MemN = 0;
  Clear(t_PLine, t_PLineN);
  aCol = 0, aSCol = 0;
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
  t_Mem.text_.SetLength(0);
  t_PLine.SetLength(0);
}

void TJGdata::StopJwwGaibu() {
  if (stream_) RestartAnswerStream();  // what was handed off goes too
  t_MemN = 0;
  t_Mem.text_.SetLength(0);
}

std::string_view TJGdata::AnswerBytes(std::string& scratch) const {
  if (stream_ && stream_->any) return t_Mem.text_.Rest(MojiCode, scratch);
  const int32_t n = t_MemN < 0 ? 0 : (t_MemN > t_Mem.text_.Length() ? t_Mem.text_.Length() : t_MemN);
  return t_Mem.text_.Answer(n, MojiCode, scratch);
}

std::string TJGdata::AnswerBytes() const {
  std::string scratch;
  const std::string_view bytes = AnswerBytes(scratch);
  if (bytes.data() == scratch.data()) return scratch;
  return std::string(bytes);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  if (stream_) return SaveStreamed(fn, true);
  std::string scratch;
  if (WriteFileAtomic(fn, AnswerBytes(scratch))) return true;
  // The host must never read its own input back as commands. Only a regular
  // file goes: DeleteFileSafe leaves a device or a FIFO alone.
  if (FileExistsSafe(fn)) DeleteFileSafe(fn);
  return false;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0, w_Lay = 0, w_Col = 1, w_Ltp = 1, w_Wid = 0, w_Mjs = 1;
  w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  w_MjsC = 1, w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1, w_SlCol = 0;
}

void TJGdata::SendMem(const std::u16string& s) { SendText({}, s, false); }

void TJGdata::SendMem(std::u16string&& s) { SendText({}, s, false); }

void TJGdata::S_Comment(const std::u16string& s) {
  SendText("h#", std::u16string_view(s).substr(0, writer::StandaloneEnd(s)), true);
}

char* TJGdata::OpenEntrySlow(size_t room) {
  // Every thousandth entry comes this way: the place to hand lines off.
  if (stream_ && t_MemN == t_Mem.text_.Written()) HandOffAnswer();
  if (t_MemN < 0) t_MemN = 0;  // a caller may have written the count
  ++t_MemN;
  if (t_MemN % 1000 == 1) t_Mem.text_.SetLength(t_MemN + 999);
  t_Mem.text_.EnsureIndex(t_MemN - 1);
  return t_Mem.text_.Open(t_MemN - 1, room);
}

void TJGdata::SendAscii(std::string_view s) { CloseEntry(writer::PutAscii(OpenEntry(s.size()), s)); }

void TJGdata::SendText(std::string_view prefix, std::u16string_view s, bool withoutControls) {
  char* p = OpenEntry(prefix.size() + 3 * s.size());
  p = writer::PutAscii(p, prefix);
  CloseEntry(t_Mem.text_.PutUtf16(p, s, withoutControls));
}

void TJGdata::SendNumbers(std::string_view key, std::initializer_list<double> values) {
  char* p = OpenEntry(key.size() + values.size() * writer::kNumberRoom);
  p = writer::PutAscii(p, key);
  CloseEntry(writer::PutNumbers(p, values));
}

TJwwWorkState TJGdata::WorkState() const {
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
}

void TJGdata::AddEntNo(int32_t yn, int32_t no) { EntNo[Grow(EntNo, EntN)] = TJwwEntNo{yn, no}; }

void TJGdata::GetWorkAttr(TJwwEntAttr& att) const {
  att.IPNo = w_IPNo;
  att.LGrp = w_LGrp;
  att.Lay = w_Lay;
  att.Col = w_Col;
  att.Ltp = w_Ltp;
  att.Wid = w_Wid;
  att.Attr = w_Attr;
}

}  // namespace jw
