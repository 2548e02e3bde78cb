// Where the entities of a store lie: each order entry's entity, placed as the
// host places it, and the box it covers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "jw/JwwGaibu.h"
#include "preview/SvgGeometry.h"

namespace jw::preview::detail {

inline double SaneScale(double s) { return Finite(s) && s > 0 ? s : 1.0; }

inline int32_t Clamp15(int32_t v) { return v < 0 ? 0 : v > 15 ? 15 : v; }

// One file's entities as they are placed: coordinates times the layer
// group's scale when the file is in paper size; text sizes (paper
// millimetres) always times the scale.
struct Source {
  const TJGdata* g;
  const std::array<double, 16>* scales;  // the host's layer-group scales
  bool paper;
  double Scale(int32_t lgrp) const { return SaneScale((*scales)[static_cast<size_t>(Clamp15(lgrp))]); }
  double Place(const TJwwEntAttr& att) const { return paper ? Scale(att.LGrp) : 1.0; }
};

// Calls f with the entity an order entry names; false when it names none.
template <class F>
bool Visit(const TJGdata& g, const TJwwEntNo& e, F&& f) {
  const int32_t i = e.no;
  auto valid = [i](const auto& arr, int32_t count) { return i >= 0 && i < count && arr.Valid(i); };
  switch (e.yn) {
    case kEntLine: if (!valid(g.EntLine, g.EntLineN)) return false; f(g.EntLine[i]); return true;
    case kEntCirc: if (!valid(g.EntCirc, g.EntCircN)) return false; f(g.EntCirc[i]); return true;
    case kEntArc: if (!valid(g.EntArc, g.EntArcN)) return false; f(g.EntArc[i]); return true;
    case kEntText: if (!valid(g.EntText, g.EntTextN)) return false; f(g.EntText[i]); return true;
    case kEntPnt: if (!valid(g.EntPnt, g.EntPntN)) return false; f(g.EntPnt[i]); return true;
    case kEntMark: if (!valid(g.EntMark, g.EntMarkN)) return false; f(g.EntMark[i]); return true;
    case kEntDim: if (!valid(g.EntDim, g.EntDimN)) return false; f(g.EntDim[i]); return true;
    case kEntBlk: if (!valid(g.EntBlk, g.EntBlkN)) return false; f(g.EntBlk[i]); return true;
    case kEntSld2: if (!valid(g.EntSld2, g.EntSld2N)) return false; f(g.EntSld2[i]); return true;
    case kEntSld3: if (!valid(g.EntSld3, g.EntSld3N)) return false; f(g.EntSld3[i]); return true;
    case kEntSld4: if (!valid(g.EntSld4, g.EntSld4N)) return false; f(g.EntSld4[i]); return true;
    case kEntSldC: if (!valid(g.EntSldC, g.EntSldCN)) return false; f(g.EntSldC[i], false); return true;
    case kEntSldE: if (!valid(g.EntSldE, g.EntSldEN)) return false; f(g.EntSldE[i], true); return true;
    case kEntSldO: if (!valid(g.EntSldO, g.EntSldON)) return false; f(g.EntSldO[i]); return true;
    case kEntSldG: if (!valid(g.EntSldG, g.EntSldGN)) return false; f(g.EntSldG[i]); return true;
    default: return false;
  }
}

// The order entries a store holds, as far as its arrays reach.
int32_t OrderCount(const TJGdata& g);

// A text laid out along its direction: anchor, unit direction, length and
// height in drawing units.
struct TextBox {
  double x, y, ux, uy, length, height, angle;
};

TextBox LayOut(const TJwwEntText& t, const Source& src);

Ellipse ArcOf(const TJwwEntArc& a, double p);

Ellipse RoundOf(double cx, double cy, double r, double he, double ka, double sa, double da, double p);

// The box the entity of an order entry covers, in drawing units (empty when
// it draws nothing that has a place), and the attributes that put it in a
// layer (a dimension's own, not its line's). False when the entry names no
// entity.
bool Measure(const Source& src, const TJwwEntNo& e, Box& box, const TJwwEntAttr*& att);

}  // namespace jw::preview::detail
