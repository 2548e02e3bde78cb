// Boxes and pieces of ellipses in drawing units, for the picture's extents
// and its paths.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace jw::preview::detail {

inline constexpr double kPi = 3.14159265358979323846;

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

inline bool Finite(double v) { return std::isfinite(v); }

// Degrees reduced before the conversion: huge angles stay exact.
inline double Radians(double deg) { return std::fmod(deg, 360.0) * (kPi / 180.0); }

// What the library gives for the angles most drawings are made of, taken
// once: atan2 of a nonzero over ±0, and the cosine and sine of half a turn.
inline const double kQuarterTurn = std::atan2(1.0, 0.0);
inline const double kCosHalfTurn = std::cos(Radians(180.0)), kSinHalfTurn = std::sin(Radians(180.0));

// atan2, without the call for an angle of ±0 or a quarter turn: the values
// atan2 itself gives there.
inline double Atan2(double y, double x) {
  if (y == 0 && x > 0) return y;
  if (x == 0 && (y > 0 || y < 0)) return y > 0 ? kQuarterTurn : -kQuarterTurn;
  return std::atan2(y, x);
}

// A piece of an ellipse: centre, semi-axes a (along the tilt) and b, tilt,
// start parameter and signed sweep in degrees (±360: the whole ellipse).
struct Ellipse {
  double cx, cy, a, b, tilt, start, sweep;
  double cosK, sinK;
  // Most ellipses are untilted, start at 0 and are whole: cos and sin of
  // ±0 are 1 and ±0, those of half a turn are known.
  void Prepare() {
    const double k = Radians(tilt);
    cosK = k == 0 ? 1.0 : std::cos(k);
    sinK = k == 0 ? k : std::sin(k);
  }
  void At(double tdeg, double& x, double& y) const {
    const double t = Radians(tdeg);
    double c, s;
    if (t == 0) {
      c = 1.0;
      s = t;
    } else if (tdeg == 180.0) {
      c = kCosHalfTurn;
      s = kSinHalfTurn;
    } else {
      c = std::cos(t);
      s = std::sin(t);
    }
    const double u = a * c, v = b * s;
    x = cx + u * cosK - v * sinK;
    y = cy + u * sinK + v * cosK;
  }
  bool Whole() const { return std::fabs(sweep) >= 360.0; }
  // True when the parameter tdeg lies within the sweep.
  bool Within(double tdeg) const;
  void AddTo(Box& box) const;
};

// Sweep of an arc from sa to ea, counter-clockwise: (0, 360].
double ArcSweep(double sa, double ea);

// Sweep of a round solid: da itself, a multiple of 360 (0 included) being
// the whole ellipse.
double SolidSweep(double da);

}  // namespace jw::preview::detail
