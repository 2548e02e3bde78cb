// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {}
void TJGdata::S_PLineStart() {}
void TJGdata::S_PLineEnd() {}
void TJGdata::S_PLine() {}
void TJGdata::S_PLineReset() {}
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {}
void TJGdata::S_Ten(double x, double y) {}
void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {}
void TJGdata::S_Circle(double x, double y, double r) {}
void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {}

}  // namespace jw
