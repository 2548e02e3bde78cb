// Text, number and geometry routines shared by the whole system.
// Texts are UTF-16 code units; positions are 0-based; "not found" is -1.
// Nothing here throws, except that a function returning or appending to a
// string throws std::bad_alloc when memory runs out, as std::string does.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "jw/Numbers.h"

namespace jw {

// The number readers with every unreadable text taken as 0 (Numbers.h says why).
inline int32_t StrToIntSafe(std::u16string_view s) {
  const NumberResult<int32_t> r = ReadInt(s);
  return r.Ok() ? r.value : 0;
}
inline double StrToFloatSafe(std::u16string_view s) {
  const NumberResult<double> r = ReadFloat(s);
  return r.Ok() ? r.value : 0;
}
std::u16string IntToText(int32_t v);
std::u16string FloatToText(double v);

// Appending forms for hot paths that build one line from several numbers.
void AppendIntText(std::u16string& out, int32_t v);
void AppendFloatText(std::u16string& out, double v);

// (ox, oy) := the point (x, y) turned about the centre (cx, cy) by ang
// degrees, counter-clockwise for a positive angle with y up (the host's
// axis angle Jikukaku turns drawings this way). The angle goes to radians
// as the host takes it, ang * 3.14159265358979 / 180 in the widest real
// type; from there the result is exact, rounded once, and worked without
// the C library's sin and cos: every build and platform gives the same bits
// (an infinite or NaN argument gives what the plain formula gives).
void RotatePoint(double& ox, double& oy, double x, double y, double cx, double cy, double ang);
double PointDistance(double x1, double y1, double x2, double y2);
// PointDistance's Double rounded half up to a multiple of 1e-10, as the
// nearest double: the measured length a dimension is labelled with.
double DimensionLength(double x1, double y1, double x2, double y2);

int32_t TextLength(std::u16string_view s);
std::u16string CharAt(std::u16string_view s, int32_t i);
int32_t PosOf(std::u16string_view sub, std::u16string_view s);
std::u16string SubstrFrom(std::u16string_view s, int32_t i);
std::u16string SubstrLen(std::u16string_view s, int32_t i, int32_t n);
std::u16string RemoveSpaces(std::u16string_view s);
bool IsHalfWidth(std::u16string_view s);
int32_t SurrogateKind(std::u16string_view s);
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);

}  // namespace jw
