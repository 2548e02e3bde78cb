// The entity store: working attributes for entities appended next, and the
// appends themselves. Nothing here writes to the command buffer.
#include "exchange/JwwAppend.h"
#include "jw/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

// The appends refuse what the drawing commands would drop: with their
// tests (writer::...Draws), and with their normalisation of the arguments.
using writer::IsZero;

// ---- attribute setters ----

void TJGdata::A_LGrp(int32_t lgrp) noexcept { w_.LGrp = lgrp; }

void TJGdata::A_Lay(int32_t lay) noexcept { w_.Lay = lay; }

// The mapping runs before both stores, so Col and the aCol derived from it describe the same
// colour; with a mode other than 1 the code is taken as given.
void TJGdata::A_Col(int32_t col, int32_t mode) noexcept {
  if (mode == 1) col = Steps::MapCol(*this, col);
  w_.Col = col;
  aCol = Steps::ColToRGB(*this, col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) noexcept {
  if (mode == 1) ltp = Steps::MapLtp(*this, ltp);
  w_.Ltp = ltp;
}

void TJGdata::A_Wid(int32_t wid) noexcept {
  // A width of -1 becomes CurWid, and the range test follows that substitution: 40000 is stored as
  // 0, and so is a current width beyond 30000.
  w_.Wid = writer::Width(wid, CurWid);
}

void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) noexcept {
  if (mode == 1) col = Steps::MapCol(*this, col);
  // A style number beyond 0 to 10 is replaced by the host's current style. When that is style 0,
  // its own sizes and colour replace the arguments too, so everything below, aCol included, must
  // read s and not the parameters.
  const writer::TextStyle s = writer::Style(*this, mjs, mw, mh, md, col);
  w_.MjsW = s.mw;
  w_.MjsH = s.mh;
  w_.MjsD = s.md;
  w_.MjsC = s.col;
  w_.Mjs = s.mjs;
  aCol = Steps::ColToRGB(*this, s.col);
}

void TJGdata::A_Mbs(int32_t mbs) noexcept { w_.Mbs = writer::BaseCode(mbs); }

void TJGdata::A_Font(const std::u16string& fnt) noexcept try {
  // Copying the string can allocate, which is why this setter needs a handler where its numeric
  // neighbours do not.
  w_.Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_PCol(int32_t col, int32_t mode) noexcept {
  if (mode == 1) col = Steps::MapCol(*this, col);
  // Points and marks take their colour from here; the Col set by A_Col stays as it was.
  w_.PtCol = col;
  aCol = Steps::ColToRGB(*this, col);
}

void TJGdata::A_SCol(int32_t col) noexcept {
  // Replaced before either store, so a value beyond 0 to 0xFFFFFF leaves 0 in SlCol and never the
  // raw argument.
  col = writer::SolidColour(col);
  w_.SlCol = col;
  // A colour-code lookup of an RGB value: only small values hit a code.
  aSCol = Steps::ColToRGB(*this, col);
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) noexcept {
  // Red is the lowest byte: 255, 128, 0 gives 255 + 256 * 128 = 33023. A part out of range counts
  // as 0 without touching the other two.
  const int32_t v = writer::SolidColour(r, g, b);
  w_.SlCol = v;
  aSCol = v;
}

void TJGdata::A_Attr(int32_t att) noexcept {
  // Bits other than 1, 2, 4, 8 and 16 are dropped, and 16 wins over 8: 15 stays 15, 24 becomes 16
  // and 31 becomes 23.
  int32_t v = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) v |= 8;
  w_.Attr = v;
}

// ---- entity appends ----

// The text style a text takes when it is stored: a numbered style brings its
// sizes and colour from the host's table, anything else the free style's.
void TJGdata::Steps::StyleText(const TJGdata& g, TJwwEntText& t) {
  t.cc = g.w_.Mbs;
  t.cn = g.w_.Mjs;
  // The range test also guards the table index. Style 0 is the free style and takes the working
  // sizes that A_Mjs stored.
  if (g.w_.Mjs >= 1 && g.w_.Mjs <= 10) {
    const TJwwMojisyu& s = g.Mojisyu[static_cast<size_t>(g.w_.Mjs)];
    t.mw = s.W;
    t.mh = s.H;
    t.md = s.D;
    t.att.Col = s.C;
  } else {
    t.mw = g.w_.MjsW;
    t.mh = g.w_.MjsH;
    t.md = g.w_.MjsD;
    t.att.Col = g.w_.MjsC;
  }
}

// An exception leaving a noexcept function would end the program, so the handler around the whole
// body turns it into the object's failed state. The other appends do the same.
void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) noexcept try {
  // Tested before AppendEntity, since that call already counts the entry; a refused line leaves
  // the array and its count alone.
  if (!writer::LineDraws(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& e = Steps::AppendEntity(*this, EntLine, EntLineN, kEntLine);
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Ten(double ax, double ay) noexcept try {
  TJwwEntPnt& e = Steps::AppendEntity(*this, EntPnt, EntPntN, kEntPnt);
  e.att.Col = w_.PtCol;
  e.px = ax;
  e.py = ay;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) noexcept try {
  // Changes both arguments in place, so it has to come before they are stored: code 12 becomes -3,
  // and a scale of 0 becomes 1.
  writer::Mark(acod, abai);
  TJwwEntMark& e = Steps::AppendEntity(*this, EntMark, EntMarkN, kEntMark);
  e.att.Col = w_.PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Circle(double ax, double ay, double ar) noexcept try {
  if (!writer::CircleDraws(ar)) return;
  TJwwEntCircle& e = Steps::AppendEntity(*this, EntCirc, EntCircN, kEntCirc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) noexcept try {
  if (!writer::CircleDraws(ar)) return;
  // ArcDraws needs a flatness beyond the tolerance in size, so the 1.0 lets the stored arc pass
  // it. Negative values beyond the tolerance are kept.
  if (IsZero(ah)) ah = 1.0;  // where S_Arc would drop it
  TJwwEntArc& e = Steps::AppendEntity(*this, EntArc, EntArcN, kEntArc);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) noexcept try {
  // Kind 0 is also what TextKey falls back to, so an unknown kind is written as "ch" either way.
  if (ano < 0 || ano > 9) ano = 0;
  // The second pair is compared with zero and not with the first point: (5,5) and (5,5) is
  // accepted, while (5,5) and (0,0) is refused.
  if (!writer::TextDraws(ax2, ay2, am)) return;
  TJwwEntText& e = Steps::AppendEntity(*this, EntText, EntTextN, kEntText);
  e.no = ano;
  // Overwrites att.Col with the style's colour, so it must come after the entity's attributes are
  // set.
  Steps::StyleText(*this, e);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.fo = w_.Font;
  e.st = am;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const std::u16string& m) noexcept try {
  if (!writer::DimDraws(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  // Built before the append, so running out of memory here adds no entry. A blank m becomes the
  // measured length now, and the stored text is then an ordinary one.
  std::u16string text = writer::DimensionText(lx1, ly1, lx2, ly2, m);
  TJwwEntDim& e = Steps::AppendEntity(*this, EntDim, EntDimN, kEntDim);
  Steps::GetWorkAttr(*this, e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  Steps::GetWorkAttr(*this, e.txt.att);
  // The same fixed kind S_Dim uses, which TextKey writes as "cs".
  e.txt.no = 2;
  Steps::StyleText(*this, e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.fo = w_.Font;
  e.txt.st = std::move(text);
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) noexcept try {
  if (!writer::Solid2Draws(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = Steps::AppendEntity(*this, EntSld2, EntSld2N, kEntSld2);
  // Solids carry their colour in a field of their own, taken from what A_SCol or A_SColRGB set
  // last.
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) noexcept try {
  if (!writer::Solid3Draws(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  TJwwEntSld3& e = Steps::AppendEntity(*this, EntSld3, EntSld3N, kEntSld3);
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) noexcept try {
  // The four-point solid command's own decision, so a stored solid is sent
  // back exactly as it would have been drawn.
  const writer::SolidShape s = writer::Solid4Shape(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  // Two neighbouring corners in one place leave a triangle: (0,0), (0,0), (10,0), (10,10) is
  // stored in EntSld3 as (0,0), (10,0), (10,10).
  if (s.n == 3) return A_Solid3(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2]);
  // Here n is 0: opposite corners coincide, or the remaining triangle has two corners in one
  // place.
  if (s.n != 4) return;
  TJwwEntSld4& e = Steps::AppendEntity(*this, EntSld4, EntSld4N, kEntSld4);
  e.Color = w_.SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
} catch (...) {
  Steps::MarkFailed(*this);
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
  // Handed back so that the caller can set the one field that differs, fl or ri, in the same
  // statement.
  return e;
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) noexcept try {
  // The true admits codes 5 and -1 besides 0 and 100; A_SolidD passes false and refuses those two.
  if (!writer::RoundSolidDraws(ar, ah, acod, true)) return;
  FillRound(Steps::AppendEntity(*this, EntSldC, EntSldCN, kEntSldC), w_.SlCol, ax, ay, ar, ah, aka, asa, ada).fl = acod;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) noexcept try {
  if (!writer::RoundSolidDraws(ar, ah, acod, false)) return;
  FillRound(Steps::AppendEntity(*this, EntSldE, EntSldEN, kEntSldE), w_.SlCol, ax, ay, ar, ah, aka, asa, ada).fl = acod;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) noexcept try {
  // The inner radius must lie between zero and ar, clear of both by more than the tolerance: with
  // ar 10, an ari of 4 is stored and one of 10 is refused.
  if (!writer::RingDraws(ar, ah, ari)) return;
  FillRound(Steps::AppendEntity(*this, EntSldO, EntSldON, kEntSldO), w_.SlCol, ax, ay, ar, ah, aka, asa, ada).ri = ari;
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) noexcept try {
  // The same ring test as A_SolidO; only the array and the kind differ.
  if (!writer::RingDraws(ar, ah, ari)) return;
  FillRound(Steps::AppendEntity(*this, EntSldG, EntSldGN, kEntSldG), w_.SlCol, ax, ay, ar, ah, aka, asa, ada).ri = ari;
} catch (...) {
  Steps::MarkFailed(*this);
}

}  // namespace jw
