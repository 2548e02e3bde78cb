/*
 * Works out the box an entity covers, and the text layout and ellipses that the drawing uses too.
 * Measure passes an order entry through Visit to the Bounds overload for its type, which adds
 * placed points to a Box. Because Renderer's Draw calls the same LayOut, ArcOf and RoundOf, a
 * change to them moves the measured box and the drawn shape together.
 */
#include "preview/SvgExtents.h"

#include <algorithm>
#include <cmath>

namespace jw::preview::detail {

namespace {

// ASCII and the half-width forms from 0xFF61 to 0xFF9F take half a character's width; all else
// takes a full one.
bool HalfWidth(char16_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

// Adds the four corners of the turned text. (vx, vy) is the text's direction turned a quarter to
// the left: (1, 0) gives (0, 1).
void AddText(Box& box, const TextBox& t) {
  const double vx = -t.uy, vy = t.ux;
  box.Add(t.x, t.y);
  box.Add(t.x + t.ux * t.length, t.y + t.uy * t.length);
  box.Add(t.x + vx * t.height, t.y + vy * t.height);
  box.Add(t.x + t.ux * t.length + vx * t.height, t.y + t.uy * t.length + vy * t.height);
}

// The box an entity covers, in drawing units; empty when it draws nothing
// that has a place.
struct Bounds {
  const Source& src;
  Box box;
  void operator()(const TJwwEntLine& e) {
    const double p = src.Place(e.att);
    box.Add(e.x1 * p, e.y1 * p);
    box.Add(e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntCircle& e) {
    const double p = src.Place(e.att), r = std::fabs(e.cr * p);
    box.Add(e.cx * p - r, e.cy * p - r);
    box.Add(e.cx * p + r, e.cy * p + r);
  }
  void operator()(const TJwwEntArc& e) { ArcOf(e, src.Place(e.att)).AddTo(box); }
  void operator()(const TJwwEntText& e) { AddText(box, LayOut(e, src)); }
  void operator()(const TJwwEntPnt& e) { box.Add(e.px * src.Place(e.att), e.py * src.Place(e.att)); }
  // Only the anchor counts: the arms' length depends on the renderer's unit_ and k_, which are not
  // at hand here.
  void operator()(const TJwwEntMark& e) { box.Add(e.px * src.Place(e.att), e.py * src.Place(e.att)); }
  void operator()(const TJwwEntDim& e) {
    const double p = src.Place(e.lin.att);
    box.Add(e.lin.x1 * p, e.lin.y1 * p);
    box.Add(e.lin.x2 * p, e.lin.y2 * p);
    AddText(box, LayOut(e.txt, src));
  }
  void operator()(const TJwwEntBlk& e) { box.Add(e.px * src.Place(e.att), e.py * src.Place(e.att)); }
  void operator()(const TJwwEntSld2& e) {
    const double p = src.Place(e.att);
    box.Add(e.x1 * p, e.y1 * p);
    box.Add(e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntSld3& e) {
    const double p = src.Place(e.att);
    box.Add(e.x1 * p, e.y1 * p);
    box.Add(e.x2 * p, e.y2 * p);
    box.Add(e.x3 * p, e.y3 * p);
  }
  void operator()(const TJwwEntSld4& e) {
    const double p = src.Place(e.att);
    box.Add(e.x1 * p, e.y1 * p);
    box.Add(e.x2 * p, e.y2 * p);
    box.Add(e.x3 * p, e.y3 * p);
    box.Add(e.x4 * p, e.y4 * p);
  }
  void operator()(const TJwwEntSldC& e, bool arcOnly) {
    const double p = src.Place(e.att);
    const Ellipse el = RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p);
    el.AddTo(box);
    // A sector also reaches its centre. For radius 10 from 0 to 45 degrees the arc alone spans x
    // from about 7.07 to 10, and the box would miss the rest.
    if (!arcOnly && e.fl != 100 && !el.Whole()) box.Add(el.cx, el.cy);
  }
  void operator()(const TJwwEntSldD& e) {
    const double p = src.Place(e.att);
    // A piece of a ring comes nearer the centre on its inner edge, so both edges are added.
    RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p).AddTo(box);
    RoundOf(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, p).AddTo(box);
  }
};

}  // namespace

// An EntN of 12 over an array of 10 gives 10, and a negative one gives 0.
int32_t OrderCount(const TJGdata& g) { return std::clamp(g.EntN, 0, g.EntNo.Length()); }

TextBox LayOut(const TJwwEntText& t, const Source& src) {
  const double p = src.Place(t.att), ts = src.Scale(t.att.LGrp);
  TextBox b;
  b.x = t.x1 * p;
  b.y = t.y1 * p;
  // x2 and y2 are a direction, not an end point; when both are 0 the text runs level.
  b.angle = (t.x2 == 0 && t.y2 == 0) ? 0.0 : Atan2(t.y2, t.x2) * (180.0 / kPi);
  const double r = Radians(b.angle);
  // Most texts run along the x axis: cos and sin of ±0 are 1 and ±0.
  b.ux = r == 0 ? 1.0 : std::cos(r);
  b.uy = r == 0 ? r : std::sin(r);
  const double w = std::fabs(t.mw) * ts, d = t.md * ts;
  double length = 0;
  int32_t chars = 0;
  for (std::size_t i = 0; i < t.st.size(); ++i) {
    const char16_t c = t.st[i];
    // The second half of a surrogate pair is skipped, so the pair counts as one full-width
    // character.
    if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && t.st[i - 1] >= 0xD800 && t.st[i - 1] <= 0xDBFF) continue;
    length += HalfWidth(c) ? w / 2 : w;
    ++chars;
  }
  // Spacing lies only between characters: two half-width and one full-width at width 4, spacing 1
  // and scale 1 give 2 + 2 + 4 + 2 = 10.
  if (chars > 1) length += d * (chars - 1);
  // A negative spacing can outweigh the characters, so the length stops at 0.
  b.length = std::max(0.0, length);
  b.height = std::fabs(t.mh) * ts;
  return b;
}

Ellipse ArcOf(const TJwwEntArc& a, double p) {
  Ellipse e{a.cx * p, a.cy * p, a.cr * p, a.cr * a.he * p, a.ka, a.sa, ArcSweep(a.sa, a.ea), 0, 0};
  e.Prepare();
  return e;
}

Ellipse RoundOf(double cx, double cy, double r, double he, double ka, double sa, double da, double p) {
  Ellipse e{cx * p, cy * p, r * p, r * he * p, ka, sa, SolidSweep(da), 0, 0};
  e.Prepare();
  return e;
}

// When the result is false, box is empty and att keeps the value it came with.
bool Measure(const Source& src, const TJwwEntNo& e, Box& box, const TJwwEntAttr*& att) {
  Bounds b{src, {}};
  const bool known = Visit(*src.g, e, [&](const auto& ent, auto... extra) {
    b(ent, extra...);
    att = &ent.att;
  });
  box = b.box;
  return known;
}

}  // namespace jw::preview::detail
