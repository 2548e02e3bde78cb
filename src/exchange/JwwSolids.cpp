// Solid commands: point solids, circular solids and ring solids.
#include <cmath>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwWriterText.h"
#include "util/MyFunc.h"

namespace jw {

namespace {

using writer::Coincide;
using writer::kTol;
using writer::Numbers;


bool CircularCodeOk(int32_t cod, bool withFive) {
  return cod == 0 || cod == 100 || (withFive && (cod == 5 || cod == -1));
}

}  // namespace

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  SendMem(Numbers(u"sl ", {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
  SendMem(Numbers(u"sl ", {x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  // The first coincidence found decides: neighbours in one place leave a
  // triangle, opposite corners in one place leave no area at all.
  if (Coincide(x2, y2, x1, y1)) return S_Solid3(x1, y1, x3, y3, x4, y4);
  if (Coincide(x3, y3, x1, y1)) return;
  if (Coincide(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  if (Coincide(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
  if (Coincide(x4, y4, x2, y2)) return;
  if (Coincide(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  SendMem(Numbers(u"sl ", {x1, y1, x2, y2, x3, y3, x4, y4}));
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
  if (!(r > kTol && std::fabs(h) > kTol && CircularCodeOk(cod, true))) return;
  std::u16string s = Numbers(u"sc ", {x, y, r, h, ka, sa, da});
  s.push_back(u' ');
  AppendIntText(s, cod);
  SendMem(std::move(s));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
  if (!(r > kTol && std::fabs(h) > kTol && CircularCodeOk(cod, false))) return;
  std::u16string s = Numbers(u"se ", {x, y, r, h, ka, sa, da});
  s.push_back(u' ');
  AppendIntText(s, cod);
  SendMem(std::move(s));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!(r > kTol && ri > kTol && ri < r - kTol && std::fabs(h) > kTol)) return;
  SendMem(Numbers(u"so ", {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!(r > kTol && ri > kTol && ri < r - kTol && std::fabs(h) > kTol)) return;
  SendMem(Numbers(u"sg ", {x, y, r, h, ka, sa, da, ri}));
}

}  // namespace jw
