// Sending the entity store back to the host: one emitter per entity kind,
// and the bulk operations that walk the order list.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "jw/JwwGaibu.h"
#include "exchange/JwwReemitAccess.h"
#include "exchange/JwwWriterText.h"
#include "jw/Platform.h"

namespace jw {

namespace {

// Layer group and layer overrides count only within the host's range 0..15.
int32_t PickLayer(int32_t over, int32_t stored) { return (over >= 0 && over <= 15) ? over : stored; }
// Every other override: exactly -1 keeps the stored value.
int32_t Pick(int32_t over, int32_t stored) { return over != -1 ? over : stored; }

// Colour code 10 stands for the solid's own RGB colour, in the store and in
// the override alike.
void SendSolidColour(TJGdata& g, int32_t col, int32_t scol, int32_t storedCol, int32_t storedRGB) {
  if (col == -1) {
    if (storedCol == 10)
      g.S_SCol(storedRGB);
    else
      g.S_Col(storedCol, 0);
  } else if (col == 10) {
    g.S_SCol(scol);
  } else {
    g.S_Col(col, 0);
  }
}

// An override colour sends the text in the free style with its stored sizes:
// a numbered style would bring its own colour back.
void SendTextStyle(TJGdata& g, const TJwwEntText& t, int32_t col, int32_t mbs) {
  if (col == -1)
    g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  else
    g.S_Mjs(0, t.mw, t.mh, t.md, col, 0);
  g.S_Mbs(Pick(mbs, t.cc));
  g.S_Font(t.fo);
}

}  // namespace

// ---- per-kind emitters ----
//
// Each emitter first asks whether its drawing command would write anything.
// An entity that draws nothing sends nothing, not even its attribute lines:
// the host gives z marks to the next entity drawn. Indexes are checked
// against the arrays' real lengths, which callers cannot write.

void TJGdata::SendEntLine(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!EntLine.Valid(idx)) return;
  const TJwwEntLine& e = EntLine[idx];
  if (!writer::LineDraws(e.x1, e.y1, e.x2, e.y2)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::SendEntLineP(int32_t idx, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay, int32_t col,
                           int32_t ltp, int32_t wid) {
  if (!EntLine.Valid(idx)) return;
  const TJwwEntLine& e = EntLine[idx];
  // A line that draws nothing opens no polyline, but it still closes the
  // one it would have ended.
  if (writer::LineDraws(e.x1, e.y1, e.x2, e.y2)) {
    S_LGrp(PickLayer(lgrp, e.att.LGrp));
    S_Lay(PickLayer(lay, e.att.Lay));
    S_Col(Pick(col, e.att.Col), 0);
    S_Ltp(Pick(ltp, e.att.Ltp), 0);
    S_Wid(Pick(wid, e.att.Wid));
    if (e.CrvNo > 0 && e.CrvNo != crv) {
      S_PLineStart();
      crv = e.CrvNo;
    }
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
  }
  // pos may lie past the end (no further line of this curve): 64-bit keeps
  // pos + 1 from wrapping.
  const int64_t next = static_cast<int64_t>(pos) + 1;
  bool continues = false;
  if (crv > 0 && next >= 0 && next <= static_cast<int64_t>(EntN) - 1 && EntNo.Valid(static_cast<int32_t>(next))) {
    const TJwwEntNo& en = EntNo[static_cast<int32_t>(next)];
    continues = en.yn == kEntLine && EntLine.Valid(en.no) && EntLine[en.no].CrvNo == crv;
  }
  if (!continues) {
    if (crv > 0) S_PLineEnd();
    crv = 0;
  }
}

void TJGdata::SendEntCirc(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!EntCirc.Valid(idx)) return;
  const TJwwEntCircle& e = EntCirc[idx];
  if (!writer::CircleDraws(e.cr)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::SendEntArc(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!EntArc.Valid(idx)) return;
  const TJwwEntArc& e = EntArc[idx];
  if (!writer::ArcDraws(e.cr, e.he)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TJGdata::SendEntText(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t mbs) {
  if (!EntText.Valid(idx)) return;
  const TJwwEntText& e = EntText[idx];
  if (!writer::TextDraws(e.x2, e.y2, e.st)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendTextStyle(*this, e, col, mbs);
  S_Attr(e.att.Attr);
  S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::SendEntPnt(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  if (!EntPnt.Valid(idx)) return;
  const TJwwEntPnt& e = EntPnt[idx];
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_PCol(Pick(col, e.att.Col), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Ten(e.px, e.py);
}

void TJGdata::SendEntMark(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  if (!EntMark.Valid(idx)) return;
  const TJwwEntMark& e = EntMark[idx];
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_PCol(Pick(col, e.att.Col), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TJGdata::SendEntDim(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid,
                         int32_t tcol, int32_t mbs) {
  if (!EntDim.Valid(idx)) return;
  const TJwwEntDim& e = EntDim[idx];
  if (!writer::DimDraws(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x2, e.txt.y2)) return;
  // Layer is the dimension's own; the pen is its line's; the lettering is
  // its text's. Marks read before the dimension's line are stored with the
  // line, so the line's marks go with the dimension's own or they are lost.
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  S_Col(Pick(col, e.lin.att.Col), 0);
  S_Ltp(Pick(ltp, e.lin.att.Ltp), 0);
  S_Wid(Pick(wid, e.lin.att.Wid));
  SendTextStyle(*this, e.txt, tcol, mbs);
  S_Attr(e.att.Attr | e.lin.att.Attr);
  S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void TJGdata::SendEntSld2(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  if (!EntSld2.Valid(idx)) return;
  const TJwwEntSld2& e = EntSld2[idx];
  if (!writer::Solid2Draws(e.x1, e.y1, e.x2, e.y2)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::SendEntSld3(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!EntSld3.Valid(idx)) return;
  const TJwwEntSld3& e = EntSld3[idx];
  if (!writer::Solid3Draws(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Attr(e.att.Attr);
  S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::SendEntSld4(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!EntSld4.Valid(idx)) return;
  const TJwwEntSld4& e = EntSld4[idx];
  if (writer::Solid4Shape(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4).n == 0) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Attr(e.att.Attr);
  S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::SendEntSldC(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!EntSldC.Valid(idx)) return;
  const TJwwEntSldC& e = EntSldC[idx];
  if (!writer::RoundSolidDraws(e.cr, e.he, e.fl, true)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Attr(e.att.Attr);
  S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::SendEntSldE(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  if (!EntSldE.Valid(idx)) return;
  const TJwwEntSldC& e = EntSldE[idx];
  if (!writer::RoundSolidDraws(e.cr, e.he, e.fl, false)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::SendEntSldO(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!EntSldO.Valid(idx)) return;
  const TJwwEntSldD& e = EntSldO[idx];
  if (!writer::RingDraws(e.cr, e.he, e.ri)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Attr(e.att.Attr);
  S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::SendEntSldG(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!EntSldG.Valid(idx)) return;
  const TJwwEntSldD& e = EntSldG[idx];
  if (!writer::RingDraws(e.cr, e.he, e.ri)) return;
  S_LGrp(PickLayer(lgrp, e.att.LGrp));
  S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(*this, col, scol, e.att.Col, e.Color);
  S_Attr(e.att.Attr);
  S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// ---- dispatch ----

void TJwwReemitAccess::Dispatch(TJGdata& g, const TJwwEntNo& en, const TJwwOverrides& o) {
  const int32_t no = en.no;
  switch (en.yn) {
    case kEntLine: g.SendEntLine(no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntCirc: g.SendEntCirc(no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntArc: g.SendEntArc(no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntText: g.SendEntText(no, o.lgrp, o.lay, o.tcol, o.mbs); break;
    case kEntPnt: g.SendEntPnt(no, o.lgrp, o.lay, o.col, o.wid); break;
    case kEntMark: g.SendEntMark(no, o.lgrp, o.lay, o.col, o.wid); break;
    case kEntDim: g.SendEntDim(no, o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs); break;
    case kEntSld2: g.SendEntSld2(no, o.lgrp, o.lay, o.col, o.scol, o.wid); break;
    case kEntSld3: g.SendEntSld3(no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSld4: g.SendEntSld4(no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldC: g.SendEntSldC(no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldE: g.SendEntSldE(no, o.lgrp, o.lay, o.col, o.scol, o.wid); break;
    case kEntSldO: g.SendEntSldO(no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldG: g.SendEntSldG(no, o.lgrp, o.lay, o.col, o.scol); break;
    default: break;  // blocks are never sent back; unknown kinds neither
  }
}

void TJwwReemitAccess::SendEntLineP(TJGdata& g, int32_t idx, int32_t pos, int32_t& crv, const TJwwOverrides& o) {
  g.SendEntLineP(idx, pos, crv, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}

// ---- bulk re-emission ----

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) try {
  const TJwwOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendAscii("bz");
  // Only the entries the order list really holds, whatever EntN says.
  const int32_t total = EntNo.Clamp(EntN);
  for (int32_t i = 0; i < total && !failed_; ++i) {
    if (i % 100 == 0 && EscapePressed()) {
      StopJwwGaibu();
      break;
    }
    TJwwReemitAccess::Dispatch(*this, EntNo[i], o);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
} catch (...) {
  MarkFailed();
}

namespace {

struct CurveLine {
  int32_t crv;  // curve number, > 0
  int32_t pos;  // position in the order list
  bool operator<(const CurveLine& b) const { return crv != b.crv ? crv < b.crv : pos < b.pos; }
};

}  // namespace

// Same output as sending each curve number by scanning the whole store for
// its lines, but the curve lines are grouped once: sorting (curve, position)
// pairs keeps storing order within a curve, and each line's look-ahead is
// simply the next pair of its group. The Escape key is polled at the same
// points: every 100 entries, then once per curve number from 1 up to the
// highest, numbers without lines included.
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8) try {
  const TJwwOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendAscii("bz");
  int32_t crv = 0;
  int32_t n = 0;
  bool aborted = false;
  std::vector<CurveLine> curves;
  const int32_t total = EntNo.Clamp(EntN);

  for (int32_t i = 0; i < total && !failed_; ++i) {
    if (i % 100 == 0 && EscapePressed()) {
      aborted = true;
      break;
    }
    const TJwwEntNo& en = EntNo[i];
    if (en.yn == kEntLine) {
      if (!EntLine.Valid(en.no)) continue;
      const int32_t c = EntLine[en.no].CrvNo;
      if (c > 0) {
        n = std::max(n, c);
        curves.push_back({c, i});
      } else {
        SendEntLineP(en.no, i, crv, a1, a2, a3, a4, a5);
      }
    } else {
      TJwwReemitAccess::Dispatch(*this, en, o);
    }
  }

  if (!aborted && !failed_ && n > 0) {
    // Files number their curves in file order, so this is usually sorted already.
    if (!std::is_sorted(curves.begin(), curves.end())) std::sort(curves.begin(), curves.end());
    const size_t m = curves.size();
    size_t p = 0;
    // 64-bit so that a curve number of INT32_MAX still ends the loop.
    for (int64_t j = 1; j <= n; ++j) {
      if (EscapePressed()) {
        aborted = true;
        break;
      }
      crv = 0;
      for (; p < m && curves[p].crv == j; ++p) {
        const bool more = p + 1 < m && curves[p + 1].crv == j;
        // The last line of its curve looks past the end of the list.
        const int32_t pos = more ? curves[p + 1].pos - 1 : total;
        SendEntLineP(EntNo[curves[p].pos].no, pos, crv, a1, a2, a3, a4, a5);
      }
    }
  }

  if (aborted) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
} catch (...) {
  MarkFailed();
}

}  // namespace jw
