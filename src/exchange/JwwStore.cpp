// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

void TJGdata::A_LGrp(int32_t lgrp) {}
void TJGdata::A_Lay(int32_t lay) {}
void TJGdata::A_Col(int32_t col, int32_t mode) {}
void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {}
void TJGdata::A_Wid(int32_t wid) {}
void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {}
void TJGdata::A_Mbs(int32_t mbs) {}
void TJGdata::A_Font(const std::u16string& fnt) {}
void TJGdata::A_PCol(int32_t col, int32_t mode) {}
void TJGdata::A_SCol(int32_t col) {}
void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {}
void TJGdata::A_Attr(int32_t att) {}
void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {}
void TJGdata::A_Ten(double ax, double ay) {}
void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {}
void TJGdata::A_Circle(double ax, double ay, double ar) {}
void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {}
void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) {}
void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {}
void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {}
void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {}
void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4, double ay4) {}
void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod) {}
void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod) {}
void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) {}
void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) {}

}  // namespace jw
