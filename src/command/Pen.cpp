// Drawing through TJGdata's commands, knowing what was drawn. Whether a
// drawing draws is asked of the rules the commands themselves apply
// (exchange/JwwWriterText.h), never of a copy of them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "exchange/JwwWriterText.h"
#include "jw/Command.h"

namespace jw {

// The command is kept by pointer and must outlive the pen, while the attributes are copied, so att
// may go away after the call. rgb matters only for attributes whose colour code is 10.
Pen::Pen(Command& command, const TJwwEntAttr* att, int32_t rgb) noexcept
    : command_(&command), withAttributes_(att != nullptr), rgb_(rgb) {
  if (att != nullptr) att_ = *att;
}

// Every drawing method calls this first and stops when it returns false, so an object that would
// draw nothing sends no attribute commands and is not counted. The attributes have to go out here,
// ahead of the drawing command they apply to.
bool Pen::Begin(bool draws, Kind kind) noexcept {
  if (!draws) return false;
  // A pen made without attributes draws with whatever settings were sent last, for example by
  // UseCurrentLayer.
  if (!withAttributes_) return true;
  TJGdata& g = command_->data_;
  g.S_LGrp(att_.LGrp);
  g.S_Lay(att_.Lay);
  // Code 10 is "the colour of this RGB value", which only S_SCol sends
  // whole: "lc10" alone is no colour the host takes.
  auto colour = [&] {
    if (att_.Col == 10)
      g.S_SCol(rgb_);
    else
      g.S_Col(att_.Col, 0);
  };
  switch (kind) {
    case Kind::Stroke:
      colour();
      g.S_Ltp(att_.Ltp, 0);
      g.S_Wid(att_.Wid);
      break;
    case Kind::Point:
      g.S_PCol(att_.Col, 0);
      g.S_Wid(att_.Wid);
      break;
    // A text sends neither colour nor line type here: its colour travels with the text style, as
    // UseTextStyle hands it to S_Mjs. Its layers and S_Attr are still sent.
    case Kind::Text: break;
    case Kind::Solid:
    case Kind::SolidWithWidth:
      colour();
      if (kind == Kind::SolidWithWidth) g.S_Wid(att_.Wid);
      break;
  }
  g.S_Attr(att_.Attr);
  return true;
}

// Runs after the drawing command. Finish reports Unchanged and saves nothing while drawn_ is zero,
// so a drawing method that skipped this step could have its output dropped from the answer.
bool Pen::End() noexcept {
  // A failed object appended nothing.
  if (command_->data_.Failed()) return false;
  ++command_->drawn_;
  return true;
}

bool Pen::Line(double x1, double y1, double x2, double y2) noexcept {
  if (!Begin(writer::LineDraws(x1, y1, x2, y2), Kind::Stroke)) return false;
  command_->data_.S_Line(x1, y1, x2, y2);
  return End();
}

// One drawable segment is enough to begin, and the search stops at the first. Fewer than two
// points give no segment, so nothing is sent, not even the start and end commands.
bool Pen::Polyline(std::span<const jw::Point> points) noexcept {
  bool draws = false;
  for (std::size_t i = 1; i < points.size() && !draws; ++i)
    draws = writer::LineDraws(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  if (!Begin(draws, Kind::Stroke)) return false;
  TJGdata& g = command_->data_;
  g.S_PLineStart();
  // All segments are sent, including those that draw nothing by themselves, since S_Line applies
  // the same rule again. Four points make three S_Line calls but add only one to drawn_.
  for (std::size_t i = 1; i < points.size(); ++i) g.S_Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  g.S_PLineEnd();
  return End();
}

// No coordinates are refused here, so false can only mean that the data object has failed.
bool Pen::Point(double x, double y) noexcept {
  if (!Begin(true, Kind::Point)) return false;
  command_->data_.S_Ten(x, y);
  return End();
}

bool Pen::Mark(double x, double y, double factor, double angle, int32_t code) noexcept {
  if (!Begin(true, Kind::Point)) return false;
  command_->data_.S_Mark(x, y, factor, angle, code);
  return End();
}

bool Pen::Circle(double x, double y, double r) noexcept {
  if (!Begin(writer::CircleDraws(r), Kind::Stroke)) return false;
  command_->data_.S_Circle(x, y, r);
  return End();
}

bool Pen::Arc(double x, double y, double r, double start, double end, double flatness, double tilt) noexcept {
  if (!Begin(writer::ArcDraws(r, flatness), Kind::Stroke)) return false;
  command_->data_.S_Arc(x, y, r, start, end, flatness, tilt);
  return End();
}

bool Pen::Text(int32_t kind, double x, double y, double dx, double dy, const std::u16string& text) noexcept {
  if (!Begin(writer::TextDraws(dx, dy, text), Kind::Text)) return false;
  command_->data_.S_Text(kind, x, y, dx, dy, text);
  return End();
}

// Only the dimension line and the text direction decide whether this draws; the text itself and
// its position are not tested.
bool Pen::Dimension(double lx1, double ly1, double lx2, double ly2, double tx, double ty, double dx, double dy,
                    const std::u16string& text) noexcept {
  if (!Begin(writer::DimDraws(lx1, ly1, lx2, ly2, dx, dy), Kind::Stroke)) return false;
  command_->data_.S_Dim(lx1, ly1, lx2, ly2, tx, ty, dx, dy, text);
  return End();
}

bool Pen::Solid2(double x1, double y1, double x2, double y2) noexcept {
  if (!Begin(writer::Solid2Draws(x1, y1, x2, y2), Kind::SolidWithWidth)) return false;
  command_->data_.S_Solid2(x1, y1, x2, y2);
  return End();
}

bool Pen::Solid3(double x1, double y1, double x2, double y2, double x3, double y3) noexcept {
  if (!Begin(writer::Solid3Draws(x1, y1, x2, y2, x3, y3), Kind::Solid)) return false;
  command_->data_.S_Solid3(x1, y1, x2, y2, x3, y3);
  return End();
}

bool Pen::Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) noexcept {
  // The rule for four corners yields a shape instead of a yes or no, and n == 0 is its case for
  // nothing to draw.
  if (!Begin(writer::Solid4Shape(x1, y1, x2, y2, x3, y3, x4, y4).n != 0, Kind::Solid)) return false;
  command_->data_.S_Solid4(x1, y1, x2, y2, x3, y3, x4, y4);
  return End();
}

bool Pen::SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t code) noexcept {
  if (!Begin(writer::RoundSolidDraws(r, h, code, true), Kind::Solid)) return false;
  command_->data_.S_SolidC(x, y, r, h, ka, sa, da, code);
  return End();
}

bool Pen::SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t code) noexcept {
  // The final false selects the rule for S_SolidD, where SolidC passes true. Unlike SolidC, this
  // kind also sends the line width.
  if (!Begin(writer::RoundSolidDraws(r, h, code, false), Kind::SolidWithWidth)) return false;
  command_->data_.S_SolidD(x, y, r, h, ka, sa, da, code);
  return End();
}

bool Pen::SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept {
  if (!Begin(writer::RingDraws(r, h, ri), Kind::Solid)) return false;
  command_->data_.S_SolidO(x, y, r, h, ka, sa, da, ri);
  return End();
}

bool Pen::SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept {
  if (!Begin(writer::RingDraws(r, h, ri), Kind::Solid)) return false;
  command_->data_.S_SolidG(x, y, r, h, ka, sa, da, ri);
  return End();
}

}  // namespace jw
