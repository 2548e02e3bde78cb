// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {}
void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {}
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {}
void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {}
void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {}
void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {}
void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {}

}  // namespace jw
