// The entity store: working attributes for entities appended next, and the
// appends themselves. Nothing here writes to the command buffer.
#include <cmath>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace jw {

namespace {

// The appends refuse what the drawing commands would drop, with their tolerance.
constexpr double kEps = 1e-10;

bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kEps && std::fabs(y1 - y2) < kEps;
}
bool IsZero(double v) { return std::fabs(v) <= kEps; }
// Signed on purpose: a negative radius is as unusable as a zero one.
bool TooSmall(double r) { return r <= kEps; }

}  // namespace

// ---- attribute setters ----

void TJGdata::A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(int32_t lay) { w_Lay = lay; }

void TJGdata::A_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = MapCol(col);
  w_Col = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = MapLtp(ltp);
  w_Ltp = ltp;
}

void TJGdata::A_Wid(int32_t wid) {
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > 30000) wid = 0;
  w_Wid = wid;
}

void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == 1) col = MapCol(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (mjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = ColToRGB(col);
}

void TJGdata::A_Mbs(int32_t mbs) { w_Mbs = (mbs < 0 || mbs > 8) ? 0 : mbs; }

void TJGdata::A_Font(const std::u16string& fnt) { w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt; }

void TJGdata::A_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = MapCol(col);
  w_PtCol = col;
  aCol = ColToRGB(col);
}

void TJGdata::A_SCol(int32_t col) {
  if (col < 0 || col > 0xFFFFFF) col = 0;
  w_SlCol = col;
  // A colour-code lookup of an RGB value: only small values hit a code.
  aSCol = ColToRGB(col);
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  if (r < 0 || r > 255) r = 0;
  if (g < 0 || g > 255) g = 0;
  if (b < 0 || b > 255) b = 0;
  const int32_t v = r + g * 256 + b * 65536;
  w_SlCol = v;
  aSCol = v;
}

void TJGdata::A_Attr(int32_t att) {
  int32_t v = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) v |= 8;
  w_Attr = v;
}

// ---- entity appends ----

namespace {

// Counts a caller may have written are first brought within the arrays'
// real lengths: the order-list entry and the array slot then agree, and
// S_EntAll finds the entity where it was stored.
template <class T>
void Settle(int32_t& entN, const TJwwArray<TJwwEntNo>& entNo, int32_t& count, const TJwwArray<T>& arr) {
  entN = entNo.Clamp(entN);
  count = arr.Clamp(count);
}

// The text style a text takes when it is stored: a numbered style brings its
// sizes and colour from the host's table, anything else the free style's.
void ApplyTextStyle(TJwwEntText& t, int32_t mbs, int32_t mjs, double mjsW, double mjsH, double mjsD,
                    int32_t mjsC, const std::array<TJwwMojisyu, 11>& styles) {
  t.cc = mbs;
  t.cn = mjs;
  if (mjs >= 1 && mjs <= 10) {
    const TJwwMojisyu& s = styles[static_cast<size_t>(mjs)];
    t.mw = s.W;
    t.mh = s.H;
    t.md = s.D;
    t.att.Col = s.C;
  } else {
    t.mw = mjsW;
    t.mh = mjsH;
    t.md = mjsD;
    t.att.Col = mjsC;
  }
}

}  // namespace

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  Settle(EntN, EntNo, EntLineN, EntLine);
  AddEntNo(kEntLine, EntLineN);
  TJwwEntLine& e = EntLine[Grow(EntLine, EntLineN)];
  GetWorkAttr(e.att);
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
  Settle(EntN, EntNo, EntPntN, EntPnt);
  AddEntNo(kEntPnt, EntPntN);
  TJwwEntPnt& e = EntPnt[Grow(EntPnt, EntPntN)];
  GetWorkAttr(e.att);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  if (acod < -7 || acod > 11) acod = -3;
  if (IsZero(abai)) abai = 1.0;
  Settle(EntN, EntNo, EntMarkN, EntMark);
  AddEntNo(kEntMark, EntMarkN);
  TJwwEntMark& e = EntMark[Grow(EntMark, EntMarkN)];
  GetWorkAttr(e.att);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (TooSmall(ar)) return;
  Settle(EntN, EntNo, EntCircN, EntCirc);
  AddEntNo(kEntCirc, EntCircN);
  TJwwEntCircle& e = EntCirc[Grow(EntCirc, EntCircN)];
  GetWorkAttr(e.att);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
  if (TooSmall(ar)) return;
  if (IsZero(ah)) ah = 1.0;
  Settle(EntN, EntNo, EntArcN, EntArc);
  AddEntNo(kEntArc, EntArcN);
  TJwwEntArc& e = EntArc[Grow(EntArc, EntArcN)];
  GetWorkAttr(e.att);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) {
  if (ano < 0 || ano > 9) ano = 0;
  if (IsZero(ax2) && IsZero(ay2)) return;
  if (RemoveSpaces(am).empty()) return;
  Settle(EntN, EntNo, EntTextN, EntText);
  AddEntNo(kEntText, EntTextN);
  TJwwEntText& e = EntText[Grow(EntText, EntTextN)];
  GetWorkAttr(e.att);
  e.no = ano;
  ApplyTextStyle(e, w_Mbs, w_Mjs, w_MjsW, w_MjsH, w_MjsD, w_MjsC, Mojisyu);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.fo = w_Font;
  e.st = am;
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const std::u16string& m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (IsZero(tx2) && IsZero(ty2)) return;
  std::u16string text;
  if (RemoveSpaces(m).empty()) {
    // The measured length, rounded half up to a multiple of the tolerance.
    text = FloatToText(DimensionLength(lx1, ly1, lx2, ly2));
  } else {
    text = m;
  }
  Settle(EntN, EntNo, EntDimN, EntDim);
  AddEntNo(kEntDim, EntDimN);
  TJwwEntDim& e = EntDim[Grow(EntDim, EntDimN)];
  GetWorkAttr(e.att);
  GetWorkAttr(e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  GetWorkAttr(e.txt.att);
  e.txt.no = 2;
  ApplyTextStyle(e.txt, w_Mbs, w_Mjs, w_MjsW, w_MjsH, w_MjsD, w_MjsC, Mojisyu);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.fo = w_Font;
  e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  Settle(EntN, EntNo, EntSld2N, EntSld2);
  AddEntNo(kEntSld2, EntSld2N);
  TJwwEntSld2& e = EntSld2[Grow(EntSld2, EntSld2N)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) || Coincide(ax3, ay3, ax1, ay1)) return;
  Settle(EntN, EntNo, EntSld3N, EntSld3);
  AddEntNo(kEntSld3, EntSld3N);
  TJwwEntSld3& e = EntSld3[Grow(EntSld3, EntSld3N)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) {
  // Same decision order as the four-point solid command, so a stored solid
  // is sent back exactly as it would have been drawn.
  if (Coincide(ax1, ay1, ax2, ay2)) return A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
  if (Coincide(ax1, ay1, ax3, ay3)) return;
  if (Coincide(ax1, ay1, ax4, ay4)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  if (Coincide(ax2, ay2, ax3, ay3)) return A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
  if (Coincide(ax2, ay2, ax4, ay4)) return;
  if (Coincide(ax3, ay3, ax4, ay4)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  Settle(EntN, EntNo, EntSld4N, EntSld4);
  AddEntNo(kEntSld4, EntSld4N);
  TJwwEntSld4& e = EntSld4[Grow(EntSld4, EntSld4N)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
}

namespace {

void FillRound(TJwwEntSldC& e, double ax, double ay, double ar, double ah, double aka, double asa, double ada) {
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
}

void FillRound(TJwwEntSldD& e, double ax, double ay, double ar, double ah, double aka, double asa, double ada) {
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
}

bool RingRefused(double ar, double ah, double ari) {
  return TooSmall(ar) || TooSmall(ari) || !(ari < ar - kEps) || IsZero(ah);
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
  if (TooSmall(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
  Settle(EntN, EntNo, EntSldCN, EntSldC);
  AddEntNo(kEntSldC, EntSldCN);
  TJwwEntSldC& e = EntSldC[Grow(EntSldC, EntSldCN)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  FillRound(e, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
  if (TooSmall(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 100) return;
  Settle(EntN, EntNo, EntSldEN, EntSldE);
  AddEntNo(kEntSldE, EntSldEN);
  TJwwEntSldC& e = EntSldE[Grow(EntSldE, EntSldEN)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  FillRound(e, ax, ay, ar, ah, aka, asa, ada);
  e.fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
  if (RingRefused(ar, ah, ari)) return;
  Settle(EntN, EntNo, EntSldON, EntSldO);
  AddEntNo(kEntSldO, EntSldON);
  TJwwEntSldD& e = EntSldO[Grow(EntSldO, EntSldON)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  FillRound(e, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
  if (RingRefused(ar, ah, ari)) return;
  Settle(EntN, EntNo, EntSldGN, EntSldG);
  AddEntNo(kEntSldG, EntSldGN);
  TJwwEntSldD& e = EntSldG[Grow(EntSldG, EntSldGN)];
  GetWorkAttr(e.att);
  e.Color = w_SlCol;
  FillRound(e, ax, ay, ar, ah, aka, asa, ada);
  e.ri = ari;
}

}  // namespace jw
