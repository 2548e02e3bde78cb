// The renderer's frame and the path elements it writes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "preview/SvgRenderer.h"

namespace jw::preview::detail {

uint32_t Renderer::SolidColour(const TJwwEntAttr& att, int32_t color) const {
  if (highlight_) return options_.answerColour;
  if (att.Col == 10) {
    // The host's value is red + 256 green + 65536 blue.
    if (color < 0 || color > 0xFFFFFF) return 0;
    const auto c = static_cast<uint32_t>(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
  }
  return DrawColour(att.Col);
}

StrokeStyle Renderer::Stroke(uint32_t rgb, int32_t ltp, int32_t wid, double minPx) const {
  StrokeStyle s;
  s.rgb = rgb;
  s.dash = DashPattern(ltp);
  if (!highlight_ && wid >= 0 && static_cast<std::size_t>(wid) < kWidths && (minPx == 0 || minPx == 2)) {
    s.width = widths_[minPx == 2][static_cast<size_t>(wid)];
    return s;
  }
  double w = StrokeWidth(wid);
  if (highlight_) minPx = std::max(minPx, 2.0);
  s.width = Px(std::max(w, minPx));
  return s;
}

void Renderer::Scale() {
  const int32_t size = std::clamp(options_.size, SvgOptions::kMinSize, SvgOptions::kMaxSize);
  unit_ = size / 1000.0;
  // Numbers keep a hundred-thousandth of the picture: 0.01 px at 1000 px.
  int digits = 0;
  for (int32_t s = size; s > 0; s /= 10) ++digits;
  decimals_ = std::max(0, 6 - digits);
  gridScale_ = 1;
  for (int i = 0; i < decimals_; ++i) gridScale_ *= 10;
  margin_ = size / 25.0;
  for (std::size_t m = 0; m < 2; ++m) {
    for (std::size_t wid = 0; wid < kWidths; ++wid) {
      widths_[m][wid] = Px(std::max(StrokeWidth(static_cast<int32_t>(wid)), m == 1 ? 2.0 : 0.0));
    }
  }
}

void Renderer::TakeFrame(const Renderer& o) {
  minX_ = o.minX_;
  maxY_ = o.maxY_;
  k_ = o.k_;
  margin_ = o.margin_;
  unit_ = o.unit_;
  gridScale_ = o.gridScale_;
  decimals_ = o.decimals_;
  width_ = o.width_;
  height_ = o.height_;
  widths_ = o.widths_;
}

void Renderer::Frame(const Box& content, bool caption) {
  const int32_t size = std::clamp(options_.size, SvgOptions::kMinSize, SvgOptions::kMaxSize);
  Box b = content;
  if (b.Empty()) b.Add(0, 0);
  // Halves throughout: the extents of a file may reach the largest doubles.
  double hw = b.x2 * 0.5 - b.x1 * 0.5, hh = b.y2 * 0.5 - b.y1 * 0.5;
  if (hw == 0 && hh == 0) {
    // One point: a unit square around it.
    const double cx = b.x1 * 0.5 + b.x2 * 0.5, cy = b.y1 * 0.5 + b.y2 * 0.5;
    b = Box{};
    b.Add(cx - 0.5, cy - 0.5);
    b.Add(cx + 0.5, cy + 0.5);
    hw = b.x2 * 0.5 - b.x1 * 0.5;
    hh = b.y2 * 0.5 - b.y1 * 0.5;
    if (hw == 0) hw = hh = std::max(std::fabs(cx), std::fabs(cy)) * 0x1p-50;
  }
  const double inner = size - 2 * margin_;
  k_ = inner / std::max(hw, hh);
  minX_ = b.x1;
  maxY_ = b.y2;
  width_ = std::round(hw * k_ + 2 * margin_);
  height_ = std::round(hh * k_ + 2 * margin_) + (caption ? std::round(24 * unit_) : 0);
}

namespace {

// The width of a caption's text at a font size of 1: what a sans-serif font
// needs at most for Latin, and a full em for the wide scripts.
double TextWidth(std::string_view utf8) {
  double w = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: counted with its lead
    w += c < 0xE1 ? 0.62 : 1.0;        // below U+1000: Latin, Greek, Cyrillic and the like
  }
  return w;
}

}  // namespace

std::vector<std::string> Renderer::CaptionLines(const std::string& caption) {
  std::vector<std::string> lines;
  if (caption.empty()) return lines;
  const double em = 14 * unit_;
  double room = width_ - 2 * margin_;
  // Words, kept whole; the widest one sets the least width.
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < caption.size();) {
    const std::size_t end = std::min(caption.find(' ', i), caption.size());
    if (end > i) words.push_back(std::string_view(caption).substr(i, end - i));
    i = end + 1;
  }
  for (const std::string_view w : words) room = std::max(room, std::ceil(TextWidth(w) * em));
  width_ = std::max(width_, std::round(room + 2 * margin_));
  std::string line;
  for (const std::string_view w : words) {
    if (!line.empty() && TextWidth(line) * em + TextWidth(w) * em + 0.62 * em > room) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += w;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  height_ += std::round(static_cast<double>(lines.size() - 1) * kCaptionLeading * unit_);
  return lines;
}

void Renderer::EndRun() {
  if (run_ != Run::None) out_.Raw("\"/>\n");
  run_ = Run::None;
  haveEnd_ = false;
}

void Renderer::StrokeRun(const StrokeStyle& s) {
  if (run_ == Run::Stroke && stroke_ == s && runSegments_ < 2000) return;
  EndRun();
  out_.Raw("<path stroke=\"");
  out_.Colour(s.rgb);
  out_.Raw("\" stroke-width=\"");
  Num(s.width);
  if (!s.dash.empty()) {
    out_.Raw("\" stroke-dasharray=\"");
    // The pattern scales with the picture.
    std::string_view d = s.dash;
    while (!d.empty()) {
      const std::size_t sp = d.find(' ');
      const std::string_view part = d.substr(0, sp);
      int v = 0;
      std::from_chars(part.data(), part.data() + part.size(), v);
      Num(Px(v));
      if (sp == std::string_view::npos) break;
      out_.Char(' ');
      d.remove_prefix(sp + 1);
    }
  }
  out_.Raw("\" d=\"");
  run_ = Run::Stroke;
  stroke_ = s;
  runSegments_ = 0;
}

void Renderer::FillRun(uint32_t rgb) {
  if (run_ == Run::Fill && fill_ == rgb && runSegments_ < 2000) return;
  EndRun();
  out_.Raw("<path fill=\"");
  out_.Colour(rgb);
  out_.Raw("\" d=\"");
  run_ = Run::Fill;
  fill_ = rgb;
  runSegments_ = 0;
}

void Renderer::MoveTo(int64_t x, int64_t y) {
  out_.Char('M');
  Pair(x, y);
  ++runSegments_;
  haveEnd_ = false;
}

void Renderer::LineTo(int64_t x, int64_t y) {
  out_.Char('L');
  Pair(x, y);
  haveEnd_ = true;
  endX_ = x;
  endY_ = y;
}

// A line; one that starts where the last ended continues its subpath.
void Renderer::Segment(double x1, double y1, double x2, double y2) {
  const int64_t ax = X(x1), ay = Y(y1), bx = X(x2), by = Y(y2);
  if (!(haveEnd_ && ax == endX_ && ay == endY_)) MoveTo(ax, ay);
  LineTo(bx, by);
}

void Renderer::EllipsePath(const Ellipse& e, bool moveFirst) {
  const int64_t rx = Len(std::fabs(e.a)), ry = Len(std::fabs(e.b));
  // Turned the other way round: the picture's y axis points down.
  const int64_t rot = Grid(-std::fmod(e.tilt, 360.0));
  // Counter-clockwise in the drawing is sweep flag 0 in the picture.
  const bool ccw = (e.a * e.b >= 0) == (e.sweep > 0);
  auto arc = [&](double from, double to) {
    double x, y;
    e.At(to, x, y);
    out_.Char('A');
    Pair(rx, ry);
    out_.Char(' ');
    Num(rot);
    out_.Raw(std::fabs(to - from) > 180 ? " 1 " : " 0 ");
    out_.Raw(ccw ? "0 " : "1 ");
    Pair(X(x), Y(y));
  };
  double x, y;
  e.At(e.start, x, y);
  if (moveFirst) MoveTo(X(x), Y(y));
  else LineTo(X(x), Y(y));
  if (e.Whole()) {
    const double half = e.sweep > 0 ? 180.0 : -180.0;
    arc(e.start, e.start + half);
    arc(e.start + half, e.start + 2 * half);
  } else {
    arc(e.start, e.start + e.sweep);
  }
  haveEnd_ = false;
}

void Renderer::Disc(double x, double y, double rpx) {
  const int64_t r = Px(rpx), cx = X(x), cy = Y(y);
  MoveTo(cx - r, cy);
  out_.Char('a');
  Pair(r, r);
  out_.Raw(" 0 1 0 ");
  Pair(2 * r, 0);
  out_.Char('a');
  Pair(r, r);
  out_.Raw(" 0 1 0 ");
  Pair(-2 * r, 0);
  out_.Char('z');
}

}  // namespace jw::preview::detail
