// Turning a point with the exchange format's 15-digit pi, exactly.
#pragma once

namespace jw::detail {

// (x, y) turned about (cx, cy) by ang degrees, with t = ang * 3.14159265358979
// / 180 and cos t, sin t, the products and the sums taken exactly, then each
// coordinate rounded once to the nearest double. The same bits on every
// build: integer arithmetic only, for any finite input. An infinite or NaN
// input gives what the plain formula gives.
void RotateExactly(double& ox, double& oy, double x, double y, double cx, double cy, double ang);

}  // namespace jw::detail
