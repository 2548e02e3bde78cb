// The renderer's drawing of each entity kind.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "preview/SvgRenderer.h"

namespace jw::preview::detail {

// Writes a text as an element of its own. Blank text, or text whose height comes to 0, returns
// before EndRun, so the run its neighbours share stays open.
void Renderer::Text(const TJwwEntText& t, const Source& src) {
  bool visible = false;
  for (const char16_t c : t.st) visible = visible || (c > 0x20 && c != 0x3000);
  const TextBox b = LayOut(t, src);
  const int64_t size = Len(b.height);
  if (!visible || size <= 0) return;
  EndRun();
  const int64_t x = X(b.x), y = Y(b.y);
  out_.Raw("<text x=\"");
  Num(x);
  out_.Raw("\" y=\"");
  Num(y);
  out_.Raw("\" font-size=\"");
  Num(size);
  out_.Raw("\" fill=\"");
  out_.Colour(Colour(t.att.Col));
  out_.Raw("\" font-family=\"");
  std::u16string_view font = t.fo;
  // A name such as <abc> becomes abc, and <> becomes empty, which leaves sans-serif alone.
  if (font.size() >= 2 && font.front() == u'<' && font.back() == u'>') font = font.substr(1, font.size() - 2);
  if (!font.empty()) {
    out_.Char('\'');
    out_.Text(font, true);
    out_.Raw("',");
  }
  out_.Raw("sans-serif\"");
  // SVG turns clockwise for positive angles, so the drawing's angle is negated; the turn is about
  // the text's own anchor.
  const int64_t angle = Grid(-b.angle);
  if (angle != 0) {
    out_.Raw(" transform=\"rotate(");
    Num(angle);
    out_.Char(' ');
    Pair(x, y);
    out_.Raw(")\"");
  }
  out_.Char('>');
  out_.Text(t.st);
  out_.Raw("</text>\n");
}

// One overload for each entity type that Visit hands over. Most choose a run's style first and
// then add path data to it, while texts and blocks end the run and write their own element. Edges
// below has to name the same styles as these overloads, so change both together.
struct Renderer::Draw {
  Renderer& r;
  const Source& src;

  // A point solid filled between its placed corners, given as x, y pairs.
  template <class E>
  void Corners(const E& e, std::initializer_list<double> xy) {
    r.FillRun(r.SolidColour(e.att, e.Color));
    for (const double* c = xy.begin(); c != xy.end(); c += 2) {
      if (c == xy.begin()) r.MoveTo(r.X(c[0]), r.Y(c[1]));
      else r.LineTo(r.X(c[0]), r.Y(c[1]));
    }
    r.out_.Char('Z');
    // Z takes the pen back to the first corner, so the last corner must not be remembered as the
    // path's end.
    r.haveEnd_ = false;
  }

  void operator()(const TJwwEntLine& e) {
    r.StrokeRun(r.LineStroke(e.att));
    const double p = src.Place(e.att);
    r.Segment(e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntCircle& e) {
    r.StrokeRun(r.LineStroke(e.att));
    const double p = src.Place(e.att);
    // A circle goes the ellipse's way: both radii equal, no tilt, and a sweep of 360 from 0.
    Ellipse el{e.cx * p, e.cy * p, e.cr * p, e.cr * p, 0, 0, 360, 0, 0};
    el.Prepare();
    r.EllipsePath(el, true);
  }
  void operator()(const TJwwEntArc& e) {
    r.StrokeRun(r.LineStroke(e.att));
    r.EllipsePath(ArcOf(e, src.Place(e.att)), true);
  }
  void operator()(const TJwwEntText& e) { r.Text(e, src); }
  void operator()(const TJwwEntPnt& e) {
    r.FillRun(r.Colour(e.att.Col));
    const double p = src.Place(e.att);
    r.Disc(e.px * p, e.py * p, 1.5);
  }
  void operator()(const TJwwEntMark& e) {
    r.StrokeRun(r.MarkStroke(e.att));
    const double p = src.Place(e.att);
    // Half an arm's length: bai 0 gives 2, 1 gives 4 and 10 gives 32, so a mark neither vanishes
    // nor swamps the picture. The last factor brings it to the drawing units of x and y.
    const double half = std::clamp(4.0 * std::fabs(e.bai), 2.0, 32.0) * r.unit_ / (0.5 * r.k_);
    // (c, s) is one arm's direction and (s, -c) is square to it: at angle 0 the first arm is level
    // and the second upright.
    const double a = Radians(e.ang), c = std::cos(a) * half, s = std::sin(a) * half;
    const double x = e.px * p, y = e.py * p;
    r.haveEnd_ = false;
    r.Segment(x - c, y - s, x + c, y + s);
    r.haveEnd_ = false;
    r.Segment(x + s, y - c, x - s, y + c);
  }
  // The line takes its style and placing from lin.att, the text from its own attributes. Text
  // comes last because it may end the run that the line is in.
  void operator()(const TJwwEntDim& e) {
    r.StrokeRun(r.LineStroke(e.lin.att));
    const double p = src.Place(e.lin.att);
    r.Segment(e.lin.x1 * p, e.lin.y1 * p, e.lin.x2 * p, e.lin.y2 * p);
    r.Text(e.txt, src);
  }
  // Draws a crossed square of fixed pixel size at the block's anchor, whatever the drawing's
  // scale, with the block's name as its title. With h as 4 around (10, 10) the sides lie at 6 and
  // 14.
  void operator()(const TJwwEntBlk& e) {
    r.EndRun();
    const double p = src.Place(e.att);
    const int64_t x = r.X(e.px * p), y = r.Y(e.py * p), h = r.Px(4);
    r.out_.Raw("<path stroke=\"");
    r.out_.Colour(r.Colour(e.att.Col));
    r.out_.Raw("\" stroke-width=\"");
    r.Num(r.Px(1));
    r.out_.Raw("\" d=\"M");
    r.Pair(x - h, y - h);
    r.out_.Raw("H");
    r.Num(x + h);
    r.out_.Raw("V");
    r.Num(y + h);
    r.out_.Raw("H");
    r.Num(x - h);
    // Z returns the pen to (x - h, y - h), so the L draws the first diagonal from there; the
    // second needs its own M.
    r.out_.Raw("ZL");
    r.Pair(x + h, y + h);
    r.out_.Raw("M");
    r.Pair(x + h, y - h);
    r.out_.Raw("L");
    r.Pair(x - h, y + h);
    r.out_.Raw("\"><title>");
    r.out_.Text(e.nam);
    r.out_.Raw("</title></path>\n");
  }
  void operator()(const TJwwEntSld2& e) {
    r.StrokeRun(r.SolidStroke(e.att, e.Color));
    const double p = src.Place(e.att);
    r.Segment(e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntSld3& e) {
    const double p = src.Place(e.att);
    Corners(e, {e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p, e.x3 * p, e.y3 * p});
  }
  void operator()(const TJwwEntSld4& e) {
    const double p = src.Place(e.att);
    Corners(e, {e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p, e.x3 * p, e.y3 * p, e.x4 * p, e.y4 * p});
  }
  // Visit passes arcOnly as false for kEntSldC entries and true for kEntSldE ones, which share
  // this shape.
  void operator()(const TJwwEntSldC& e, bool arcOnly) {
    const double p = src.Place(e.att);
    const Ellipse el = RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p);
    if (arcOnly) {
      // "se": an arc of the solid's colour, as wide as its line width.
      r.StrokeRun(r.SolidStroke(e.att, e.Color));
      r.EllipsePath(el, true);
      return;
    }
    r.FillRun(r.SolidColour(e.att, e.Color));
    if (el.Whole() || e.fl == 100) {
      r.EllipsePath(el, true);  // the whole ellipse, or the segment cut by the chord
    } else {
      r.MoveTo(r.X(el.cx), r.Y(el.cy));  // the sector
      // Without a move of its own the arc is joined to the centre by a line, and the Z below draws
      // the other side of the sector.
      r.EllipsePath(el, false);
    }
    r.out_.Char('Z');
  }
  // Builds a ring, or a piece of one, from two ellipses that differ only in radius, cr outside and
  // ri inside.
  void operator()(const TJwwEntSldD& e) {
    const double p = src.Place(e.att);
    r.FillRun(r.SolidColour(e.att, e.Color));
    const Ellipse outer = RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p);
    Ellipse inner = RoundOf(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, p);
    // The inner edge runs back the other way, so the ring stays open under
    // the non-zero rule.
    inner.start = outer.start + outer.sweep;
    // For a start of 30 and a sweep of 90 the outer edge runs from 30 to 120 and the inner from
    // 120 back to 30.
    inner.sweep = -outer.sweep;
    r.EllipsePath(outer, true);
    // A whole ring is two closed outlines. A piece is one: a line joins the outer edge's end to
    // the inner edge, and the last Z closes the other side.
    if (outer.Whole()) {
      r.out_.Char('Z');
      r.EllipsePath(inner, true);
    } else {
      r.EllipsePath(inner, false);
    }
    r.out_.Char('Z');
  }
};

// Visit's result is dropped: an entry that names no entity draws nothing.
void Renderer::DrawEntity(const Source& src, const TJwwEntNo& e) {
  Visit(*src.g, e, Draw{*this, src});
}

// Each kind as Draw begins and ends it.
struct Renderer::Edges {
  const Renderer& r;
  RunEdge& first;
  RunEdge& last;

  // One style holds from the entity's beginning to its end, so both edges are the same.
  void Stroke(const StrokeStyle& s) {
    first.kind = RunEdge::Kind::Stroke;
    first.stroke = s;
    last = first;
  }
  void Fill(uint32_t rgb) {
    first.kind = RunEdge::Kind::Fill;
    first.fill = rgb;
    last = first;
  }

  void operator()(const TJwwEntLine& e) { Stroke(r.LineStroke(e.att)); }
  void operator()(const TJwwEntCircle& e) { Stroke(r.LineStroke(e.att)); }
  void operator()(const TJwwEntArc& e) { Stroke(r.LineStroke(e.att)); }
  // Both edges stay at their defaults, since only Text finds out whether the run is ended or left
  // alone.
  void operator()(const TJwwEntText&) {}
  void operator()(const TJwwEntPnt& e) { Fill(r.Colour(e.att.Col)); }
  void operator()(const TJwwEntMark& e) { Stroke(r.MarkStroke(e.att)); }
  void operator()(const TJwwEntDim& e) {
    Stroke(r.LineStroke(e.lin.att));
    last = RunEdge{};  // its text may close the run or not
  }
  // Draw ends the run before a block and writes a complete element, so no run is open on either
  // side.
  void operator()(const TJwwEntBlk&) {
    first.kind = RunEdge::Kind::Closed;
    last.kind = RunEdge::Kind::Closed;
  }
  void operator()(const TJwwEntSld2& e) { Stroke(r.SolidStroke(e.att, e.Color)); }
  void operator()(const TJwwEntSld3& e) { Fill(r.SolidColour(e.att, e.Color)); }
  void operator()(const TJwwEntSld4& e) { Fill(r.SolidColour(e.att, e.Color)); }
  // Has to split on arcOnly as Draw does: a stroke for the bare arc, a fill for the solid.
  void operator()(const TJwwEntSldC& e, bool arcOnly) {
    if (arcOnly) Stroke(r.SolidStroke(e.att, e.Color));
    else Fill(r.SolidColour(e.att, e.Color));
  }
  void operator()(const TJwwEntSldD& e) { Fill(r.SolidColour(e.att, e.Color)); }
};

// Tells which style an entity begins and ends with, without writing anything. Both edges are reset
// first, so an entry that names no entity leaves them at their defaults and not at a caller's old
// values.
void Renderer::RunEdges(const Source& src, const TJwwEntNo& e, RunEdge& first, RunEdge& last) const {
  first = RunEdge{};
  last = RunEdge{};
  Visit(*src.g, e, Edges{*this, first, last});
}

}  // namespace jw::preview::detail
