/*
 * Finds which angles a piece of an ellipse covers, the box around it, and its sweep in degrees.
 */
#include "preview/SvgGeometry.h"

namespace jw::preview::detail {

bool Ellipse::Within(double tdeg) const {
  if (Whole()) return true;
  double d = std::fmod((sweep > 0 ? tdeg - start : start - tdeg), 360.0);
  // With start 350 and sweep 20, angle 5 gives -345, then 15, which is within.
  if (d < 0) d += 360.0;
  return d <= std::fabs(sweep);
}

void Ellipse::AddTo(Box& box) const {
  double x, y;
  At(start, x, y);
  box.Add(x, y);
  At(start + sweep, x, y);
  box.Add(x, y);
  // The extremes in x and in y, where the piece reaches them.
  const double tx = Atan2(-b * sinK, a * cosK) * (180.0 / kPi);
  const double ty = Atan2(b * cosK, a * sinK) * (180.0 / kPi);
  for (const double t : {tx, tx + 180.0, ty, ty + 180.0}) {
    if (Within(t)) {
      At(t, x, y);
      box.Add(x, y);
    }
  }
}

double ArcSweep(double sa, double ea) {
  double d = std::fmod(ea - sa, 360.0);
  // Equal angles mean a full turn, and 350 to 10 gives 20.
  if (d <= 0) d += 360.0;
  return d;
}

double SolidSweep(double da) {
  const double d = std::fmod(da, 360.0);
  // The sign stays, so -90 runs backwards; 0 and whole turns become 360.
  return d == 0 ? 360.0 : d;
}

}  // namespace jw::preview::detail
