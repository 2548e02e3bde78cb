#include "preview/Svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "exchange/JwwColours.h"
#include "platform/AtomicFileWriter.h"

namespace jw::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the documented tables ----

constexpr uint32_t kFallback[8] = {0x808080, 0xA05000, 0x008000, 0x000080, 0x800080, 0x808000, 0x008080, 0xC00000};

// Line types 1 to 9; 11 to 19 take the pattern of 1 to 9 at twice its length.
constexpr std::string_view kDashes[10] = {
    "", "", "6 3", "12 3", "2 3", "12 3 2 3", "6 3 2 3", "12 3 2 3 2 3", "6 3 2 3 2 3", "18 4"};
constexpr std::string_view kLongDashes[10] = {
    "", "", "12 6", "24 6", "4 6", "24 6 4 6", "12 6 4 6", "24 6 4 6 4 6", "12 6 4 6 4 6", "36 8"};

// ---- geometry ----

struct Box {
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1;
  double x2 = -std::numeric_limits<double>::infinity(), y2 = x2;
  bool nan = false;  // a value was no number: the whole box is unusable
  bool Empty() const { return !(x1 <= x2); }
  bool Usable() const { return !nan && !Empty() && std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) &&
                               std::isfinite(y2); }
  void Add(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) nan = true;
    x1 = std::min(x1, x); x2 = std::max(x2, x);
    y1 = std::min(y1, y); y2 = std::max(y2, y);
  }
  void Add(const Box& b) {
    nan = nan || b.nan;
    if (b.Empty()) return;
    Add(b.x1, b.y1);
    Add(b.x2, b.y2);
  }
};

bool Finite(double v) { return std::isfinite(v); }

// Degrees reduced before the conversion: huge angles stay exact.
double Radians(double deg) { return std::fmod(deg, 360.0) * (kPi / 180.0); }

// A piece of an ellipse: centre, semi-axes a (along the tilt) and b, tilt,
// start parameter and signed sweep in degrees (±360: the whole ellipse).
struct Ellipse {
  double cx, cy, a, b, tilt, start, sweep;
  double cosK, sinK;
  void Prepare() {
    const double k = Radians(tilt);
    cosK = std::cos(k);
    sinK = std::sin(k);
  }
  void At(double tdeg, double& x, double& y) const {
    const double t = Radians(tdeg);
    const double u = a * std::cos(t), v = b * std::sin(t);
    x = cx + u * cosK - v * sinK;
    y = cy + u * sinK + v * cosK;
  }
  bool Whole() const { return std::fabs(sweep) >= 360.0; }
  // True when the parameter tdeg lies within the sweep.
  bool Within(double tdeg) const {
    if (Whole()) return true;
    double d = std::fmod((sweep > 0 ? tdeg - start : start - tdeg), 360.0);
    if (d < 0) d += 360.0;
    return d <= std::fabs(sweep);
  }
  void AddTo(Box& box) const {
    double x, y;
    At(start, x, y);
    box.Add(x, y);
    At(start + sweep, x, y);
    box.Add(x, y);
    // The extremes in x and in y, where the piece reaches them.
    const double tx = std::atan2(-b * sinK, a * cosK) * (180.0 / kPi);
    const double ty = std::atan2(b * cosK, a * sinK) * (180.0 / kPi);
    for (const double t : {tx, tx + 180.0, ty, ty + 180.0}) {
      if (Within(t)) {
        At(t, x, y);
        box.Add(x, y);
      }
    }
  }
};

// Sweep of an arc from sa to ea, counter-clockwise: (0, 360].
double ArcSweep(double sa, double ea) {
  double d = std::fmod(ea - sa, 360.0);
  if (d <= 0) d += 360.0;
  return d;
}

// Sweep of a round solid: da itself, a multiple of 360 (0 included) being
// the whole ellipse.
double SolidSweep(double da) {
  const double d = std::fmod(da, 360.0);
  return d == 0 ? 360.0 : d;
}

// A host name without the blanks the format leaves around it.
std::u16string_view Trimmed(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\u3000'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool HalfWidth(char16_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

// ---- output ----

class Out {
 public:
  explicit Out(SvgSink& sink) : sink_(sink) {}

  bool Ok() const { return ok_; }

  void Flush() {
    if (n_ > 0 && ok_) ok_ = sink_.Put(std::string_view(buf_, n_));
    n_ = 0;
  }
  // Room for k more bytes (k at most kRoom).
  void Room(std::size_t k) {
    if (n_ + k > sizeof buf_) Flush();
  }
  void Raw(std::string_view s) {
    while (!s.empty()) {
      Room(std::min(s.size(), kRoom));
      const std::size_t k = std::min(s.size(), sizeof buf_ - n_);
      std::memcpy(buf_ + n_, s.data(), k);
      n_ += k;
      s.remove_prefix(k);
    }
  }
  void Char(char c) {
    Room(1);
    buf_[n_++] = c;
  }
  void Int(int64_t v) {
    Room(24);
    n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, v).ptr - buf_);
  }
  // A fixed-point number: v / 10^decimals, without trailing zeros.
  void Fixed(int64_t v, int decimals) {
    Room(32);
    if (v < 0) {
      buf_[n_++] = '-';
      v = -v;
    }
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, v / scale).ptr - buf_);
    int64_t frac = v % scale;
    if (frac == 0) return;
    int digits = decimals;
    while (frac % 10 == 0) {
      frac /= 10;
      --digits;
    }
    buf_[n_++] = '.';
    char tmp[24];
    const int len = static_cast<int>(std::to_chars(tmp, tmp + sizeof tmp, frac).ptr - tmp);
    for (int i = len; i < digits; ++i) buf_[n_++] = '0';
    std::memcpy(buf_ + n_, tmp, static_cast<std::size_t>(len));
    n_ += static_cast<std::size_t>(len);
  }
  void Colour(uint32_t rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    Room(7);
    buf_[n_++] = '#';
    for (int shift = 20; shift >= 0; shift -= 4) buf_[n_++] = kHex[(rgb >> shift) & 15];
  }
  // Text as XML character data or attribute value, UTF-8. Characters XML 1.0
  // forbids become U+FFFD. cssQuoted also escapes ' and \ for a quoted CSS
  // string.
  void Text(std::u16string_view s, bool cssQuoted = false) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      Room(8);
      char32_t c = s[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
                 c == 0xFFFF) {
        c = 0xFFFD;
      }
      switch (c) {
        case '&': Put("&amp;"); continue;
        case '<': Put("&lt;"); continue;
        case '>': Put("&gt;"); continue;
        case '"': Put("&quot;"); continue;
        // Tabs and line breaks in an attribute would be normalised to blanks.
        case 0x09: Put("&#9;"); continue;
        case 0x0A: Put("&#10;"); continue;
        case 0x0D: Put("&#13;"); continue;
        default: break;
      }
      if (cssQuoted && (c == '\'' || c == '\\')) buf_[n_++] = '\\';
      if (c < 0x80) {
        buf_[n_++] = static_cast<char>(c);
      } else if (c < 0x800) {
        buf_[n_++] = static_cast<char>(0xC0 | (c >> 6));
        buf_[n_++] = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        buf_[n_++] = static_cast<char>(0xE0 | (c >> 12));
        buf_[n_++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf_[n_++] = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        buf_[n_++] = static_cast<char>(0xF0 | (c >> 18));
        buf_[n_++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buf_[n_++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf_[n_++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  void Utf8Text(std::string_view s) {
    // Only texts this file builds: no markup characters, valid UTF-8.
    Raw(s);
  }

 private:
  static constexpr std::size_t kRoom = 4096;
  void Put(std::string_view s) {
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }

  SvgSink& sink_;
  bool ok_ = true;
  std::size_t n_ = 0;
  char buf_[1 << 15];
};

// ---- the picture ----

std::string ShortNumber(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

double SaneScale(double s) { return Finite(s) && s > 0 ? s : 1.0; }

int32_t Clamp15(int32_t v) { return v < 0 ? 0 : v > 15 ? 15 : v; }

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
int32_t OrderCount(const TJGdata& g) { return std::clamp(g.EntN, 0, g.EntNo.Length()); }

// The layer key of an entity without looking at its geometry; -1 for none.
int32_t LayerKey(const TJGdata& g, const TJwwEntNo& e) {
  int32_t key = -1;
  Visit(g, e, [&key](const auto& ent, auto...) { key = Clamp15(ent.att.LGrp) * 16 + Clamp15(ent.att.Lay); });
  return key;
}

// A text laid out along its direction: anchor, unit direction, length and
// height in drawing units.
struct TextBox {
  double x, y, ux, uy, length, height, angle;
};

TextBox LayOut(const TJwwEntText& t, const Source& src) {
  const double p = src.Place(t.att), ts = src.Scale(t.att.LGrp);
  TextBox b;
  b.x = t.x1 * p;
  b.y = t.y1 * p;
  b.angle = (t.x2 == 0 && t.y2 == 0) ? 0.0 : std::atan2(t.y2, t.x2) * (180.0 / kPi);
  const double r = Radians(b.angle);
  b.ux = std::cos(r);
  b.uy = std::sin(r);
  const double w = std::fabs(t.mw) * ts, d = t.md * ts;
  double length = 0;
  int32_t chars = 0;
  for (std::size_t i = 0; i < t.st.size(); ++i) {
    const char16_t c = t.st[i];
    if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && t.st[i - 1] >= 0xD800 && t.st[i - 1] <= 0xDBFF) continue;
    length += HalfWidth(c) ? w / 2 : w;
    ++chars;
  }
  if (chars > 1) length += d * (chars - 1);
  b.length = std::max(0.0, length);
  b.height = std::fabs(t.mh) * ts;
  return b;
}

void AddText(Box& box, const TextBox& t) {
  const double vx = -t.uy, vy = t.ux;
  box.Add(t.x, t.y);
  box.Add(t.x + t.ux * t.length, t.y + t.uy * t.length);
  box.Add(t.x + vx * t.height, t.y + vy * t.height);
  box.Add(t.x + t.ux * t.length + vx * t.height, t.y + t.uy * t.length + vy * t.height);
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
    if (!arcOnly && e.fl != 100 && !el.Whole()) box.Add(el.cx, el.cy);
  }
  void operator()(const TJwwEntSldD& e) {
    const double p = src.Place(e.att);
    RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p).AddTo(box);
    RoundOf(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, p).AddTo(box);
  }
};

// Layer-group and layer of an entity; a dimension's are its own.
template <class E>
const TJwwEntAttr& Att(const E& e) {
  return e.att;
}

struct StrokeStyle {
  uint32_t rgb = 0;
  std::string_view dash;
  int64_t width = 0;  // on the number grid
  bool operator==(const StrokeStyle& o) const { return rgb == o.rgb && dash == o.dash && width == o.width; }
};

// The layers present in one block of kBlock entities of the order list: a
// key per entity would cost more memory than the reader's own load.
constexpr int32_t kMaskBlock = 256;
struct LayerMask {
  uint64_t bits[4] = {};
  void Set(int32_t key) { bits[key >> 6] |= uint64_t{1} << (key & 63); }
  bool Has(int32_t key) const { return (bits[key >> 6] >> (key & 63)) & 1; }
};

class Renderer {
 public:
  Renderer(const TJGdata& drawing, const TJGdata* answer, const SvgOptions& options, SvgSink& sink)
      : drawing_{&drawing, &drawing.LGrpScale, drawing.Zusun},
        answer_{answer, &drawing.LGrpScale, answer != nullptr && answer->Zusun},
        options_(options),
        out_(sink) {}

  SvgStatus Run(SvgSummary& summary);

 private:
  // ---- placing ----
  void Frame(const Box& content, bool caption);
  int64_t X(double x) const { return Grid((x * 0.5 - minX_ * 0.5) * k_ + margin_); }
  int64_t Y(double y) const { return Grid((maxY_ * 0.5 - y * 0.5) * k_ + margin_); }
  int64_t Len(double d) const { return Grid(d * 0.5 * k_); }
  int64_t Px(double px) const { return Grid(px * unit_); }
  int64_t Grid(double v) const {
    v *= gridScale_;
    if (!(v > -1e15)) v = -1e15;
    if (!(v < 1e15)) v = 1e15;
    return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5);
  }
  void Num(int64_t v) { out_.Fixed(v, decimals_); }
  void Pair(int64_t x, int64_t y) {
    Num(x);
    out_.Char(' ');
    Num(y);
  }

  // ---- elements ----
  void EndRun();
  void StrokeRun(const StrokeStyle& s);
  void FillRun(uint32_t rgb);
  void MoveTo(int64_t x, int64_t y);
  void LineTo(int64_t x, int64_t y);
  void Segment(double x1, double y1, double x2, double y2);
  void EllipsePath(const Ellipse& e, bool moveFirst);
  void Disc(double x, double y, double rpx);

  // ---- entities ----
  struct Draw;
  uint32_t Colour(int32_t code) const { return highlight_ ? options_.answerColour : DrawColour(code); }
  uint32_t SolidColour(const TJwwEntAttr& att, int32_t color) const;
  StrokeStyle Stroke(uint32_t rgb, int32_t ltp, int32_t wid, double minPx) const;
  void Text(const TJwwEntText& t, const Source& src);
  void DrawEntity(const Source& src, const TJwwEntNo& e);

  // Where a drawing entity goes: its layer key (group × 16 + layer) when it
  // has a place in the picture, else -1.
  int32_t Placed(const Source& src, const TJwwEntNo& e) const;
  void Layers(const std::vector<LayerMask>& masks, const std::array<int64_t, 256>& counts);
  void LayerGroupOpen(int32_t g);
  void LayerOpen(int32_t g, int32_t l);

  Source drawing_, answer_;
  const SvgOptions& options_;
  Out out_;

  double minX_ = 0, maxY_ = 0, k_ = 1, margin_ = 0, unit_ = 1, gridScale_ = 100;
  int decimals_ = 2;
  double width_ = 0, height_ = 0;
  bool highlight_ = false;

  enum class Run { None, Stroke, Fill } run_ = Run::None;
  StrokeStyle stroke_;
  uint32_t fill_ = 0;
  int32_t runSegments_ = 0;
  bool haveEnd_ = false;
  int64_t endX_ = 0, endY_ = 0;
};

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
  double w = StrokeWidth(wid);
  if (highlight_) minPx = std::max(minPx, 2.0);
  s.width = Px(std::max(w, minPx));
  return s;
}

void Renderer::Frame(const Box& content, bool caption) {
  const int32_t size = std::clamp(options_.size, SvgOptions::kMinSize, SvgOptions::kMaxSize);
  unit_ = size / 1000.0;
  // Numbers keep a hundred-thousandth of the picture: 0.01 px at 1000 px.
  int digits = 0;
  for (int32_t s = size; s > 0; s /= 10) ++digits;
  decimals_ = std::max(0, 6 - digits);
  gridScale_ = 1;
  for (int i = 0; i < decimals_; ++i) gridScale_ *= 10;
  margin_ = size / 25.0;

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
  if (font.size() >= 2 && font.front() == u'<' && font.back() == u'>') font = font.substr(1, font.size() - 2);
  if (!font.empty()) {
    out_.Char('\'');
    out_.Text(font, true);
    out_.Raw("',");
  }
  out_.Raw("sans-serif\"");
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

struct Renderer::Draw {
  Renderer& r;
  const Source& src;

  void operator()(const TJwwEntLine& e) {
    r.StrokeRun(r.Stroke(r.Colour(e.att.Col), e.att.Ltp, e.att.Wid, 0));
    const double p = src.Place(e.att);
    r.Segment(e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntCircle& e) {
    r.StrokeRun(r.Stroke(r.Colour(e.att.Col), e.att.Ltp, e.att.Wid, 0));
    const double p = src.Place(e.att);
    Ellipse el{e.cx * p, e.cy * p, e.cr * p, e.cr * p, 0, 0, 360, 0, 0};
    el.Prepare();
    r.EllipsePath(el, true);
  }
  void operator()(const TJwwEntArc& e) {
    r.StrokeRun(r.Stroke(r.Colour(e.att.Col), e.att.Ltp, e.att.Wid, 0));
    r.EllipsePath(ArcOf(e, src.Place(e.att)), true);
  }
  void operator()(const TJwwEntText& e) { r.Text(e, src); }
  void operator()(const TJwwEntPnt& e) {
    r.FillRun(r.Colour(e.att.Col));
    const double p = src.Place(e.att);
    r.Disc(e.px * p, e.py * p, 1.5);
  }
  void operator()(const TJwwEntMark& e) {
    r.StrokeRun(r.Stroke(r.Colour(e.att.Col), 1, 0, 0));
    const double p = src.Place(e.att);
    const double half = std::clamp(4.0 * std::fabs(e.bai), 2.0, 32.0) * r.unit_ / (0.5 * r.k_);
    const double a = Radians(e.ang), c = std::cos(a) * half, s = std::sin(a) * half;
    const double x = e.px * p, y = e.py * p;
    r.haveEnd_ = false;
    r.Segment(x - c, y - s, x + c, y + s);
    r.haveEnd_ = false;
    r.Segment(x + s, y - c, x - s, y + c);
  }
  void operator()(const TJwwEntDim& e) {
    r.StrokeRun(r.Stroke(r.Colour(e.lin.att.Col), e.lin.att.Ltp, e.lin.att.Wid, 0));
    const double p = src.Place(e.lin.att);
    r.Segment(e.lin.x1 * p, e.lin.y1 * p, e.lin.x2 * p, e.lin.y2 * p);
    r.Text(e.txt, src);
  }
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
    r.StrokeRun(r.Stroke(r.SolidColour(e.att, e.Color), 1, e.att.Wid, 2));
    const double p = src.Place(e.att);
    r.Segment(e.x1 * p, e.y1 * p, e.x2 * p, e.y2 * p);
  }
  void operator()(const TJwwEntSld3& e) {
    r.FillRun(r.SolidColour(e.att, e.Color));
    const double p = src.Place(e.att);
    r.MoveTo(r.X(e.x1 * p), r.Y(e.y1 * p));
    r.LineTo(r.X(e.x2 * p), r.Y(e.y2 * p));
    r.LineTo(r.X(e.x3 * p), r.Y(e.y3 * p));
    r.out_.Char('Z');
    r.haveEnd_ = false;
  }
  void operator()(const TJwwEntSld4& e) {
    r.FillRun(r.SolidColour(e.att, e.Color));
    const double p = src.Place(e.att);
    r.MoveTo(r.X(e.x1 * p), r.Y(e.y1 * p));
    r.LineTo(r.X(e.x2 * p), r.Y(e.y2 * p));
    r.LineTo(r.X(e.x3 * p), r.Y(e.y3 * p));
    r.LineTo(r.X(e.x4 * p), r.Y(e.y4 * p));
    r.out_.Char('Z');
    r.haveEnd_ = false;
  }
  void operator()(const TJwwEntSldC& e, bool arcOnly) {
    const double p = src.Place(e.att);
    const Ellipse el = RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p);
    if (arcOnly) {
      // "se": an arc of the solid's colour, as wide as its line width.
      r.StrokeRun(r.Stroke(r.SolidColour(e.att, e.Color), 1, e.att.Wid, 2));
      r.EllipsePath(el, true);
      return;
    }
    r.FillRun(r.SolidColour(e.att, e.Color));
    if (el.Whole() || e.fl == 100) {
      r.EllipsePath(el, true);  // the whole ellipse, or the segment cut by the chord
    } else {
      r.MoveTo(r.X(el.cx), r.Y(el.cy));  // the sector
      r.EllipsePath(el, false);
    }
    r.out_.Char('Z');
  }
  void operator()(const TJwwEntSldD& e) {
    const double p = src.Place(e.att);
    r.FillRun(r.SolidColour(e.att, e.Color));
    const Ellipse outer = RoundOf(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, p);
    Ellipse inner = RoundOf(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, p);
    // The inner edge runs back the other way, so the ring stays open under
    // the non-zero rule.
    inner.start = outer.start + outer.sweep;
    inner.sweep = -outer.sweep;
    r.EllipsePath(outer, true);
    if (outer.Whole()) {
      r.out_.Char('Z');
      r.EllipsePath(inner, true);
    } else {
      r.EllipsePath(inner, false);
    }
    r.out_.Char('Z');
  }
};

void Renderer::DrawEntity(const Source& src, const TJwwEntNo& e) {
  Visit(*src.g, e, Draw{*this, src});
}

void Renderer::LayerGroupOpen(int32_t g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out_.Raw("<g id=\"lg");
  out_.Char(kHex[g]);
  out_.Raw("\" inkscape:groupmode=\"layer\" inkscape:label=\"lg");
  out_.Char(kHex[g]);
  const TJGdata& d = *drawing_.g;
  const std::u16string_view name = d.LGrpName.Valid(g) ? Trimmed(d.LGrpName[g]) : std::u16string_view();
  if (!name.empty()) {
    out_.Char(' ');
    out_.Text(name);
  }
  out_.Raw("\" data-state=\"");
  out_.Int(d.LGrpStat.Valid(g) ? d.LGrpStat[g] : 0);
  out_.Raw("\">\n");
  if (!name.empty()) {
    out_.Raw("<title>");
    out_.Text(name);
    out_.Raw("</title>\n");
  }
}

void Renderer::LayerOpen(int32_t g, int32_t l) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out_.Raw("<g id=\"lg");
  out_.Char(kHex[g]);
  out_.Raw("-ly");
  out_.Char(kHex[l]);
  out_.Raw("\" inkscape:groupmode=\"layer\" inkscape:label=\"ly");
  out_.Char(kHex[l]);
  const TJGdata& d = *drawing_.g;
  const int32_t i = g * 16 + l;
  const std::u16string_view name = d.LayName.Valid(i) ? Trimmed(d.LayName[i]) : std::u16string_view();
  if (!name.empty()) {
    out_.Char(' ');
    out_.Text(name);
  }
  out_.Raw("\" data-state=\"");
  out_.Int(d.LayStat.Valid(i) ? d.LayStat[i] : 0);
  out_.Raw("\">\n");
  if (!name.empty()) {
    out_.Raw("<title>");
    out_.Text(name);
    out_.Raw("</title>\n");
  }
}

int32_t Renderer::Placed(const Source& src, const TJwwEntNo& e) const {
  Bounds b{src, {}};
  const TJwwEntAttr* att = nullptr;
  const bool known = Visit(*src.g, e, [&](const auto& ent, auto... extra) {
    b(ent, extra...);
    att = &Att(ent);
  });
  if (!known || !b.box.Usable()) return -1;
  return Clamp15(att->LGrp) * 16 + Clamp15(att->Lay);
}

void Renderer::Layers(const std::vector<LayerMask>& masks, const std::array<int64_t, 256>& counts) {
  const TJGdata& d = *drawing_.g;
  const int32_t n = OrderCount(d);
  int32_t openGroup = -1;
  for (int32_t key = 0; key < 256 && out_.Ok(); ++key) {
    if (counts[static_cast<size_t>(key)] == 0) continue;
    const int32_t g = key >> 4, l = key & 15;
    if (g != openGroup) {
      if (openGroup >= 0) out_.Raw("</g>\n");
      LayerGroupOpen(g);
      openGroup = g;
    }
    LayerOpen(g, l);
    for (std::size_t blk = 0; blk < masks.size() && out_.Ok(); ++blk) {
      if (!masks[blk].Has(key)) continue;
      const int32_t from = static_cast<int32_t>(blk) * kMaskBlock, to = std::min(n, from + kMaskBlock);
      for (int32_t i = from; i < to; ++i) {
        if (LayerKey(d, d.EntNo[i]) == key && Placed(drawing_, d.EntNo[i]) == key) DrawEntity(drawing_, d.EntNo[i]);
      }
    }
    EndRun();
    out_.Raw("</g>\n");
  }
  if (openGroup >= 0) out_.Raw("</g>\n");
}


SvgStatus Renderer::Run(SvgSummary& summary) {
  const TJGdata& d = *drawing_.g;
  const int32_t n = OrderCount(d);
  // Pass 1: what has a place, where it is, and which layers each block of
  // the order list draws into.
  std::vector<LayerMask> masks(static_cast<size_t>((n + kMaskBlock - 1) / kMaskBlock));
  std::array<int64_t, 256> counts{};
  Box content;
  for (int32_t i = 0; i < n; ++i) {
    Bounds b{drawing_, {}};
    const TJwwEntAttr* att = nullptr;
    const bool known = Visit(d, d.EntNo[i], [&](const auto& e, auto... extra) {
      b(e, extra...);
      att = &Att(e);
    });
    if (!known) continue;
    if (!b.box.Usable()) {
      ++summary.leftOut;
      continue;
    }
    content.Add(b.box);
    const int32_t key = Clamp15(att->LGrp) * 16 + Clamp15(att->Lay);
    masks[static_cast<size_t>(i / kMaskBlock)].Set(key);
    ++counts[static_cast<size_t>(key)];
    ++summary.drawn;
  }

  const int32_t an = answer_.g ? OrderCount(*answer_.g) : 0;
  std::vector<bool> answerPlaced(static_cast<size_t>(an), false);
  bool answerScales = false;
  double oneScale = 0;
  bool manyScales = false;
  for (int32_t i = 0; i < an; ++i) {
    Bounds b{answer_, {}};
    const TJwwEntAttr* att = nullptr;
    const bool known = Visit(*answer_.g, answer_.g->EntNo[i], [&](const auto& e, auto... extra) {
      b(e, extra...);
      att = &Att(e);
    });
    if (!known) continue;
    if (!b.box.Usable()) {
      ++summary.leftOut;
      continue;
    }
    content.Add(b.box);
    answerPlaced[static_cast<size_t>(i)] = true;
    ++summary.answerDrawn;
    const double s = answer_.Scale(att->LGrp);
    if (answerScales && s != oneScale) manyScales = true;
    answerScales = true;
    oneScale = s;
  }
  Box paper;
  if (options_.paper) {
    const double s = drawing_.Scale(d.CurLGrp);
    const double hx = std::fabs(d.ZumenXsize) * 0.5 * s, hy = std::fabs(d.ZumenYsize) * 0.5 * s;
    if (Finite(hx) && Finite(hy)) {
      paper.Add(-hx, -hy);
      paper.Add(hx, hy);
      content.Add(paper);
    }
  }

  // The caption: what the answer does.
  std::string& caption = summary.caption;
  auto part = [&caption](std::string_view s) {
    if (!caption.empty()) caption += "; ";
    caption += s;
  };
  if (drawing_.paper) part("drawing in paper size (bz), placed at the scale of each layer group");
  if (answer_.g) {
    if (summary.answerDrawn == 0) {
      part("answer: no change");
    } else {
      std::string s = "answer: " + std::to_string(summary.answerDrawn) + (summary.answerDrawn == 1 ? " entity" : " entities");
      if (answer_.paper) {
        s += " in paper size (bz), placed at ";
        s += manyScales ? "the scale of each layer group" : "1:" + ShortNumber(oneScale);
      }
      part(s);
    }
  }
  if (summary.leftOut > 0) {
    part(std::to_string(summary.leftOut) + (summary.leftOut == 1 ? " entity" : " entities") +
         " left out (values out of range)");
  }

  Frame(content, !caption.empty());

  // Pass 2: the picture.
  out_.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"");
  out_.Int(static_cast<int64_t>(width_));
  out_.Raw("\" height=\"");
  out_.Int(static_cast<int64_t>(height_));
  out_.Raw("\" viewBox=\"0 0 ");
  out_.Int(static_cast<int64_t>(width_));
  out_.Char(' ');
  out_.Int(static_cast<int64_t>(height_));
  out_.Raw("\" xml:space=\"preserve\">\n<title>");
  if (!d.ZumenFile.empty()) out_.Text(d.ZumenFile);
  else out_.Raw("drawing");
  out_.Raw("</title>\n");
  if (!caption.empty()) {
    out_.Raw("<desc>");
    out_.Utf8Text(caption);
    out_.Raw("</desc>\n");
  }
  out_.Raw("<rect id=\"background\" width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
  if (!paper.Empty()) {
    out_.Raw("<rect id=\"paper\" x=\"");
    Num(X(paper.x1));
    out_.Raw("\" y=\"");
    Num(Y(paper.y2));
    out_.Raw("\" width=\"");
    Num(X(paper.x2) - X(paper.x1));
    out_.Raw("\" height=\"");
    Num(Y(paper.y1) - Y(paper.y2));
    out_.Raw("\" fill=\"none\" stroke=\"#a0a0a0\" stroke-width=\"");
    Num(Px(1));
    out_.Raw("\"/>\n");
  }

  out_.Raw("<g id=\"drawing\" fill=\"none\" stroke-linejoin=\"round\">\n");
  Layers(masks, counts);
  out_.Raw("</g>\n");

  if (answer_.g) {
    highlight_ = true;
    out_.Raw("<g id=\"answer\" inkscape:groupmode=\"layer\" inkscape:label=\"answer\" fill=\"none\" "
             "stroke-linejoin=\"round\">\n<title>answer</title>\n");
    for (int32_t i = 0; i < an && out_.Ok(); ++i) {
      if (answerPlaced[static_cast<size_t>(i)]) DrawEntity(answer_, answer_.g->EntNo[i]);
    }
    EndRun();
    out_.Raw("</g>\n");
    highlight_ = false;
  }
  if (!caption.empty()) {
    out_.Raw("<text id=\"caption\" x=\"");
    Num(Grid(margin_));
    out_.Raw("\" y=\"");
    Num(Grid(height_ - 8 * unit_));
    out_.Raw("\" font-size=\"");
    Num(Px(14));
    out_.Raw("\" fill=\"#000000\" font-family=\"sans-serif\">");
    out_.Utf8Text(caption);
    out_.Raw("</text>\n");
  }
  out_.Raw("</svg>\n");
  out_.Flush();
  return out_.Ok() ? SvgStatus::Ok : SvgStatus::SinkFailed;
}

class FileSink : public SvgSink {
 public:
  explicit FileSink(AtomicFileWriter& w) : w_(w) {}
  bool Put(std::string_view bytes) override { return w_.Write(bytes); }

 private:
  AtomicFileWriter& w_;
};

}  // namespace

int32_t HostColour(int32_t code) {
  const std::optional<TJwwColour> c = StandardColour(code);
  if (!c) return -1;
  return (c->r << 16) | (c->g << 8) | c->b;
}

uint32_t DrawColour(int32_t code) {
  const int32_t rgb = HostColour(code);
  if (rgb >= 0) return static_cast<uint32_t>(rgb);
  return kFallback[static_cast<uint32_t>(code) % 8];
}

std::string_view DashPattern(int32_t ltp) {
  if (ltp >= 1 && ltp <= 9) return kDashes[ltp];
  if (ltp >= 11 && ltp <= 19) return kLongDashes[ltp - 10];
  return {};
}

double StrokeWidth(int32_t wid) { return wid <= 0 ? 1.0 : std::min(16.0, 1.0 + wid / 10.0); }

SvgStatus RenderSvg(const TJGdata& drawing, const TJGdata* answer, const SvgOptions& options, SvgSink& sink,
                    SvgSummary* summary) {
  SvgSummary local;
  SvgSummary& s = summary ? *summary : local;
  s = SvgSummary{};
  try {
    // The renderer holds a 32 KiB buffer: on the heap, not the stack.
    auto r = std::make_unique<Renderer>(drawing, answer, options, sink);
    return r->Run(s);
  } catch (const std::bad_alloc&) {
    return SvgStatus::OutOfMemory;
  } catch (...) {
    return SvgStatus::OutOfMemory;
  }
}

SvgFileStatus WriteSvgFile(const std::u16string& path, const TJGdata& drawing, const TJGdata* answer,
                           const SvgOptions& options, SvgSummary* summary) {
  AtomicFileWriter writer;
  if (!writer.Open(path)) return SvgFileStatus::CannotOpen;
  FileSink sink(writer);
  const SvgStatus st = RenderSvg(drawing, answer, options, sink, summary);
  if (st == SvgStatus::OutOfMemory) return SvgFileStatus::OutOfMemory;
  if (st != SvgStatus::Ok || !writer.Commit()) return SvgFileStatus::CannotWrite;
  return SvgFileStatus::Ok;
}

}  // namespace jw::preview
