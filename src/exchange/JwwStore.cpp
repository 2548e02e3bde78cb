// The entity store: working attributes for entities appended next, and the
// appends themselves. Nothing here writes to the command buffer.
#include "exchange/JwwAppend.h"
#include "jw/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

// The appends refuse what the drawing commands would drop, with their tolerance.
using writer::IsZero;
using writer::kTol;
using writer::TooSmall;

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

void TJGdata::A_Font(const std::u16string& fnt) try {
  w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
} catch (...) {
  MarkFailed();
}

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

// The text style a text takes when it is stored: a numbered style brings its
// sizes and colour from the host's table, anything else the free style's.
void TJGdata::StyleText(TJwwEntText& t) const {
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  if (w_Mjs >= 1 && w_Mjs <= 10) {
    const TJwwMojisyu& s = Mojisyu[static_cast<size_t>(w_Mjs)];
    t.mw = s.W;
    t.mh = s.H;
    t.md = s.D;
    t.att.Col = s.C;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
}

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) try {
  if (!writer::LineDraws(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& e = AppendEntity(EntLine, EntLineN, kEntLine);
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Ten(double ax, double ay) try {
  TJwwEntPnt& e = AppendEntity(EntPnt, EntPntN, kEntPnt);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) try {
  if (acod < -7 || acod > 11) acod = -3;
  if (IsZero(abai)) abai = 1.0;
  TJwwEntMark& e = AppendEntity(EntMark, EntMarkN, kEntMark);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Circle(double ax, double ay, double ar) try {
  if (TooSmall(ar)) return;
  TJwwEntCircle& e = AppendEntity(EntCirc, EntCircN, kEntCirc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) try {
  if (TooSmall(ar)) return;
  if (IsZero(ah)) ah = 1.0;
  TJwwEntArc& e = AppendEntity(EntArc, EntArcN, kEntArc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) try {
  if (ano < 0 || ano > 9) ano = 0;
  if (!writer::TextDraws(ax2, ay2, am)) return;
  TJwwEntText& e = AppendEntity(EntText, EntTextN, kEntText);
  e.no = ano;
  StyleText(e);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.fo = w_Font;
  e.st = am;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const std::u16string& m) try {
  if (!writer::DimDraws(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  std::u16string text = writer::DimensionText(lx1, ly1, lx2, ly2, m);
  TJwwEntDim& e = AppendEntity(EntDim, EntDimN, kEntDim);
  GetWorkAttr(e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  GetWorkAttr(e.txt.att);
  e.txt.no = 2;
  StyleText(e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.fo = w_Font;
  e.txt.st = std::move(text);
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) try {
  if (!writer::Solid2Draws(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = AppendEntity(EntSld2, EntSld2N, kEntSld2);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) try {
  if (!writer::Solid3Draws(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  TJwwEntSld3& e = AppendEntity(EntSld3, EntSld3N, kEntSld3);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) try {
  // The four-point solid command's own decision, so a stored solid is sent
  // back exactly as it would have been drawn.
  const writer::SolidShape s = writer::Solid4Shape(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  if (s.n == 3) return A_Solid3(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2]);
  if (s.n != 4) return;
  TJwwEntSld4& e = AppendEntity(EntSld4, EntSld4N, kEntSld4);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
} catch (...) {
  MarkFailed();
}

namespace {

// The fields the circular and the ring solids share.
template <class E>
E& FillRound(E& e, int32_t color, double ax, double ay, double ar, double ah, double aka, double asa, double ada) {
  e.Color = color;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
  return e;
}

bool RingRefused(double ar, double ah, double ari) {
  return TooSmall(ar) || TooSmall(ari) || !(ari < ar - kTol) || IsZero(ah);
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) try {
  if (TooSmall(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
  FillRound(AppendEntity(EntSldC, EntSldCN, kEntSldC), w_SlCol, ax, ay, ar, ah, aka, asa, ada).fl = acod;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) try {
  if (TooSmall(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 100) return;
  FillRound(AppendEntity(EntSldE, EntSldEN, kEntSldE), w_SlCol, ax, ay, ar, ah, aka, asa, ada).fl = acod;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) try {
  if (RingRefused(ar, ah, ari)) return;
  FillRound(AppendEntity(EntSldO, EntSldON, kEntSldO), w_SlCol, ax, ay, ar, ah, aka, asa, ada).ri = ari;
} catch (...) {
  MarkFailed();
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) try {
  if (RingRefused(ar, ah, ari)) return;
  FillRound(AppendEntity(EntSldG, EntSldGN, kEntSldG), w_SlCol, ax, ay, ar, ah, aka, asa, ada).ri = ari;
} catch (...) {
  MarkFailed();
}

}  // namespace jw
