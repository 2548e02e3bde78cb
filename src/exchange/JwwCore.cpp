// TJGdata core: initial values, lifecycle, the command buffer and the answer file.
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

// ASCII is the same byte in UTF-8 and in every ANSI code page the host uses, so
// only the runs outside it go through the (slower) encoders.
void AppendEncoded(std::string& out, std::u16string_view s, bool utf8) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    size_t j = i;
    while (j < n && s[j] < 0x80) ++j;
    for (size_t k = i; k < j; ++k) out.push_back(static_cast<char>(s[k]));
    if (j == n) break;
    size_t k = j;
    while (k < n && s[k] >= 0x80) ++k;
    if (utf8)
      AppendUtf16ToUtf8(out, s.substr(j, k - j));
    else
      AppendAnsi(out, s.substr(j, k - j));
    i = k;
  }
}

}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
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
  Clear(t_Mem, t_MemN);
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
  t_Mem.SetLength(0);
  t_PLine.SetLength(0);
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  t_Mem.SetLength(0);
}

std::string TJGdata::AnswerBytes() const {
  const bool utf8 = MojiCode;
  std::string out;
  const int32_t n = t_MemN < t_Mem.Length() ? t_MemN : t_Mem.Length();
  size_t estimate = 5;
  for (int32_t j = 0; j < n; ++j) estimate += t_Mem[j].size() + 2;
  out.reserve(estimate);
  if (utf8) out.append("\xEF\xBB\xBF");
  if (n <= 0) {
    out.append("hq\r\n");
    return out;
  }
  for (int32_t j = 0; j < n; ++j) {
    const std::u16string& line = t_Mem[j];
    AppendEncoded(out, line, utf8);
    // A text head ends with a quote: its text, the next entry, completes the line.
    if (!line.empty() && line.back() == u'"' && j + 1 < n) {
      ++j;
      AppendEncoded(out, t_Mem[j], utf8);
    }
    out.append("\r\n");
  }
  return out;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  if (WriteFileAtomic(fn, AnswerBytes())) return true;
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

void TJGdata::SendMem(const std::u16string& s) { t_Mem[Grow(t_Mem, t_MemN)] = s; }

void TJGdata::SendMem(std::u16string&& s) { t_Mem[Grow(t_Mem, t_MemN)] = std::move(s); }

void TJGdata::S_Comment(const std::u16string& s) { SendMem(u"h#" + writer::StandaloneText(s)); }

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
