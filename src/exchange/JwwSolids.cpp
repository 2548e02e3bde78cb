// Solid commands: point solids, circular solids and ring solids.
#include <cmath>

#include "jw/JwwGaibu.h"
#include "exchange/JwwSteps.h"
#include "exchange/JwwWriterText.h"
#include "jw/MyFunc.h"

namespace jw {

namespace {

// A circular solid's line ends with its code as an integer.
char* PutCode(char* p, int32_t cod) {
  *p++ = ' ';
  // The space written above separates the code from the last number; the returned end is what
  // CloseEntry receives.
  return writer::PutInt(p, cod);
}

}  // namespace

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) noexcept try {
  // The emitters make this same test before sending attribute lines, so the two must stay in step,
  // or attributes would go out with no solid after them.
  if (!writer::Solid2Draws(x1, y1, x2, y2)) return;
  Steps::SendNumbers(*this, "sl ", {x1, y1, x2, y2});
} catch (...) {
  // An exception leaving a noexcept function would end the program, so it is recorded on the
  // object instead.
  Steps::MarkFailed(*this);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) noexcept try {
  if (!writer::Solid3Draws(x1, y1, x2, y2, x3, y3)) return;
  Steps::SendNumbers(*this, "sl ", {x1, y1, x2, y2, x3, y3});
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) noexcept try {
  const writer::SolidShape s = writer::Solid4Shape(x1, y1, x2, y2, x3, y3, x4, y4);
  // A shape reduced to three corners goes out as a triangle, six numbers after "sl " instead of
  // eight; a count of 0 matches neither branch and sends nothing.
  if (s.n == 3) return S_Solid3(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2]);
  if (s.n == 4) Steps::SendNumbers(*this, "sl ", {x1, y1, x2, y2, x3, y3, x4, y4});
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) noexcept try {
  if (!writer::RoundSolidDraws(r, h, cod, true)) return;
  // Room for the three characters of "sc " and eight values: seven doubles and the integer code.
  char* p = writer::PutAscii(Steps::OpenEntry(*this, 3 + 8 * writer::kNumberRoom), "sc ");
  Steps::CloseEntry(*this, PutCode(Steps::PutNumbers(*this, p, {x, y, r, h, ka, sa, da}), cod));
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) noexcept try {
  // The last argument is false here and true for "sc", matching what SendEntSldE and SendEntSldC
  // pass.
  if (!writer::RoundSolidDraws(r, h, cod, false)) return;
  char* p = writer::PutAscii(Steps::OpenEntry(*this, 3 + 8 * writer::kNumberRoom), "se ");
  Steps::CloseEntry(*this, PutCode(Steps::PutNumbers(*this, p, {x, y, r, h, ka, sa, da}), cod));
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept try {
  if (!writer::RingDraws(r, h, ri)) return;
  // Here the eighth value is a double, so all eight go through SendNumbers and PutCode isn't
  // needed.
  Steps::SendNumbers(*this, "so ", {x, y, r, h, ka, sa, da, ri});
} catch (...) {
  Steps::MarkFailed(*this);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) noexcept try {
  if (!writer::RingDraws(r, h, ri)) return;
  Steps::SendNumbers(*this, "sg ", {x, y, r, h, ka, sa, da, ri});
} catch (...) {
  Steps::MarkFailed(*this);
}

}  // namespace jw
