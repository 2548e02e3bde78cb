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

namespace {

void SendEntLine(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!g.EntLine.Valid(idx)) return;
  const TJwwEntLine& e = g.EntLine[idx];
  if (!writer::LineDraws(e.x1, e.y1, e.x2, e.y2)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_Col(Pick(col, e.att.Col), 0);
  g.S_Ltp(Pick(ltp, e.att.Ltp), 0);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Line(e.x1, e.y1, e.x2, e.y2);
}

// A line of a curve sent within its polyline: the first that draws opens
// it, and the last (no line of the curve follows) closes it.
void SendCurveLine(TJGdata& g, const TJwwEntLine& e, bool continues, int32_t& crv, int32_t lgrp, int32_t lay,
                   int32_t col, int32_t ltp, int32_t wid) {
  // A line that draws nothing opens no polyline, but it still closes the
  // one it would have ended.
  if (writer::LineDraws(e.x1, e.y1, e.x2, e.y2)) {
    g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
    g.S_Lay(PickLayer(lay, e.att.Lay));
    g.S_Col(Pick(col, e.att.Col), 0);
    g.S_Ltp(Pick(ltp, e.att.Ltp), 0);
    g.S_Wid(Pick(wid, e.att.Wid));
    if (e.CrvNo > 0 && e.CrvNo != crv) {
      g.S_PLineStart();
      crv = e.CrvNo;
    }
    g.S_Attr(e.att.Attr);
    g.S_Line(e.x1, e.y1, e.x2, e.y2);
  }
  if (!continues || crv <= 0) {
    if (crv > 0) g.S_PLineEnd();
    crv = 0;
  }
}

// The line at order-list position idx within its curve: it goes on when the
// entry after pos is a line of the same curve.
void SendEntLineP(TJGdata& g, int32_t idx, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay, int32_t col,
                  int32_t ltp, int32_t wid) {
  if (!g.EntLine.Valid(idx)) return;
  const TJwwEntLine& e = g.EntLine[idx];
  // The curve this line leaves open, if any.
  const int32_t open = writer::LineDraws(e.x1, e.y1, e.x2, e.y2) && e.CrvNo > 0 ? e.CrvNo : crv;
  // pos may lie past the end (no further line of this curve): 64-bit keeps
  // pos + 1 from wrapping.
  const int64_t next = static_cast<int64_t>(pos) + 1;
  bool continues = false;
  if (open > 0 && next >= 0 && next <= static_cast<int64_t>(g.EntN) - 1 && g.EntNo.Valid(static_cast<int32_t>(next))) {
    const TJwwEntNo& en = g.EntNo[static_cast<int32_t>(next)];
    continues = en.yn == kEntLine && g.EntLine.Valid(en.no) && g.EntLine[en.no].CrvNo == open;
  }
  SendCurveLine(g, e, continues, crv, lgrp, lay, col, ltp, wid);
}

void SendEntCirc(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!g.EntCirc.Valid(idx)) return;
  const TJwwEntCircle& e = g.EntCirc[idx];
  if (!writer::CircleDraws(e.cr)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_Col(Pick(col, e.att.Col), 0);
  g.S_Ltp(Pick(ltp, e.att.Ltp), 0);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Circle(e.cx, e.cy, e.cr);
}

void SendEntArc(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  if (!g.EntArc.Valid(idx)) return;
  const TJwwEntArc& e = g.EntArc[idx];
  if (!writer::ArcDraws(e.cr, e.he)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_Col(Pick(col, e.att.Col), 0);
  g.S_Ltp(Pick(ltp, e.att.Ltp), 0);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void SendEntText(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t mbs) {
  if (!g.EntText.Valid(idx)) return;
  const TJwwEntText& e = g.EntText[idx];
  if (!writer::TextDraws(e.x2, e.y2, e.st)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendTextStyle(g, e, col, mbs);
  g.S_Attr(e.att.Attr);
  g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void SendEntPnt(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  if (!g.EntPnt.Valid(idx)) return;
  const TJwwEntPnt& e = g.EntPnt[idx];
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_PCol(Pick(col, e.att.Col), 0);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Ten(e.px, e.py);
}

void SendEntMark(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  if (!g.EntMark.Valid(idx)) return;
  const TJwwEntMark& e = g.EntMark[idx];
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_PCol(Pick(col, e.att.Col), 0);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void SendEntDim(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid,
                int32_t tcol, int32_t mbs) {
  if (!g.EntDim.Valid(idx)) return;
  const TJwwEntDim& e = g.EntDim[idx];
  if (!writer::DimDraws(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x2, e.txt.y2)) return;
  // Layer is the dimension's own; the pen is its line's; the lettering is
  // its text's. Marks read before the dimension's line are stored with the
  // line, so the line's marks go with the dimension's own or they are lost.
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  g.S_Col(Pick(col, e.lin.att.Col), 0);
  g.S_Ltp(Pick(ltp, e.lin.att.Ltp), 0);
  g.S_Wid(Pick(wid, e.lin.att.Wid));
  SendTextStyle(g, e.txt, tcol, mbs);
  g.S_Attr(e.att.Attr | e.lin.att.Attr);
  g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void SendEntSld2(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  if (!g.EntSld2.Valid(idx)) return;
  const TJwwEntSld2& e = g.EntSld2[idx];
  if (!writer::Solid2Draws(e.x1, e.y1, e.x2, e.y2)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void SendEntSld3(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!g.EntSld3.Valid(idx)) return;
  const TJwwEntSld3& e = g.EntSld3[idx];
  if (!writer::Solid3Draws(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Attr(e.att.Attr);
  g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void SendEntSld4(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!g.EntSld4.Valid(idx)) return;
  const TJwwEntSld4& e = g.EntSld4[idx];
  if (writer::Solid4Shape(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4).n == 0) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Attr(e.att.Attr);
  g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void SendEntSldC(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!g.EntSldC.Valid(idx)) return;
  const TJwwEntSldC& e = g.EntSldC[idx];
  if (!writer::RoundSolidDraws(e.cr, e.he, e.fl, true)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Attr(e.att.Attr);
  g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void SendEntSldE(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  if (!g.EntSldE.Valid(idx)) return;
  const TJwwEntSldC& e = g.EntSldE[idx];
  if (!writer::RoundSolidDraws(e.cr, e.he, e.fl, false)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Wid(Pick(wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void SendEntSldO(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!g.EntSldO.Valid(idx)) return;
  const TJwwEntSldD& e = g.EntSldO[idx];
  if (!writer::RingDraws(e.cr, e.he, e.ri)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Attr(e.att.Attr);
  g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void SendEntSldG(TJGdata& g, int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  if (!g.EntSldG.Valid(idx)) return;
  const TJwwEntSldD& e = g.EntSldG[idx];
  if (!writer::RingDraws(e.cr, e.he, e.ri)) return;
  g.S_LGrp(PickLayer(lgrp, e.att.LGrp));
  g.S_Lay(PickLayer(lay, e.att.Lay));
  SendSolidColour(g, col, scol, e.att.Col, e.Color);
  g.S_Attr(e.att.Attr);
  g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

}  // namespace

// ---- dispatch ----

void TJwwReemitAccess::Dispatch(TJGdata& g, const TJwwEntNo& en, const TJwwOverrides& o) {
  const int32_t no = en.no;
  switch (en.yn) {
    case kEntLine: SendEntLine(g, no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntCirc: SendEntCirc(g, no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntArc: SendEntArc(g, no, o.lgrp, o.lay, o.col, o.ltp, o.wid); break;
    case kEntText: SendEntText(g, no, o.lgrp, o.lay, o.tcol, o.mbs); break;
    case kEntPnt: SendEntPnt(g, no, o.lgrp, o.lay, o.col, o.wid); break;
    case kEntMark: SendEntMark(g, no, o.lgrp, o.lay, o.col, o.wid); break;
    case kEntDim: SendEntDim(g, no, o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs); break;
    case kEntSld2: SendEntSld2(g, no, o.lgrp, o.lay, o.col, o.scol, o.wid); break;
    case kEntSld3: SendEntSld3(g, no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSld4: SendEntSld4(g, no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldC: SendEntSldC(g, no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldE: SendEntSldE(g, no, o.lgrp, o.lay, o.col, o.scol, o.wid); break;
    case kEntSldO: SendEntSldO(g, no, o.lgrp, o.lay, o.col, o.scol); break;
    case kEntSldG: SendEntSldG(g, no, o.lgrp, o.lay, o.col, o.scol); break;
    default: break;  // blocks are never sent back; unknown kinds neither
  }
}

void TJwwReemitAccess::SendEntLineP(TJGdata& g, int32_t idx, int32_t pos, int32_t& crv, const TJwwOverrides& o) {
  jw::SendEntLineP(g, idx, pos, crv, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}

void TJwwReemitAccess::SendCurveLine(TJGdata& g, const TJwwEntLine& e, bool continues, int32_t& crv,
                                     const TJwwOverrides& o) {
  jw::SendCurveLine(g, e, continues, crv, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}

// ---- bulk re-emission ----

bool TJGdata::Steps::EscapePolled(TJGdata& g) noexcept {
  try {
    return EscapePressed();
  } catch (...) {
    MarkFailed(g, TJwwFailure::EscapeHook);
    return true;
  }
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) noexcept try {
  const TJwwOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) Steps::SendAscii(*this, "bz");
  // Only the entries the order list really holds, whatever EntN says.
  const int32_t total = EntNo.Clamp(EntN);
  for (int32_t i = 0; i < total && !Failed(); ++i) {
    if (i % 100 == 0 && Steps::EscapePolled(*this)) {
      if (!Failed()) StopJwwGaibu();
      break;
    }
    TJwwReemitAccess::Dispatch(*this, EntNo[i], o);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
} catch (...) {
  Steps::MarkFailed(*this);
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
                        int32_t a8) noexcept try {
  const TJwwOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) Steps::SendAscii(*this, "bz");
  int32_t crv = 0;
  int32_t n = 0;
  bool aborted = false;
  std::vector<CurveLine> curves;
  const int32_t total = EntNo.Clamp(EntN);
  try {
    // Room for every entry at once: growing would hold the old list and the
    // new together, and pages never written take no memory.
    curves.reserve(static_cast<size_t>(total));
  } catch (...) {
    // It grows as it goes.
  }
  for (int32_t i = 0; i < total && !Failed(); ++i) {
    if (i % 100 == 0 && Steps::EscapePolled(*this)) {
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
        TJwwReemitAccess::SendEntLineP(*this, en.no, i, crv, o);
      }
    } else {
      TJwwReemitAccess::Dispatch(*this, en, o);
    }
  }

  if (!aborted && !Failed() && n > 0) {
    // Files number their curves in file order, so this is usually sorted already.
    if (!std::is_sorted(curves.begin(), curves.end())) std::sort(curves.begin(), curves.end());
    const size_t m = curves.size();
    size_t p = 0;
    // 64-bit so that a curve number of INT32_MAX still ends the loop.
    for (int64_t j = 1; j <= n; ++j) {
      if (Steps::EscapePolled(*this)) {
        aborted = true;
        break;
      }
      crv = 0;
      for (; p < m && curves[p].crv == j; ++p) {
        const bool more = p + 1 < m && curves[p + 1].crv == j;
        // The last line of its curve looks past the end of the list.
        const int32_t pos = more ? curves[p + 1].pos - 1 : total;
        TJwwReemitAccess::SendEntLineP(*this, EntNo[curves[p].pos].no, pos, crv, o);
      }
    }
  }

  if (aborted && !Failed()) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
} catch (...) {
  Steps::MarkFailed(*this);
}

}  // namespace jw
