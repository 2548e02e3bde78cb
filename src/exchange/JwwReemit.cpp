// PLACEHOLDER: replaced by the real implementation.
#include "exchange/JwwGaibu.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace jw {

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) {}
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) {}
void TJGdata::SendEntLine(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {}
void TJGdata::SendEntLineP(int32_t idx, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {}
void TJGdata::SendEntCirc(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {}
void TJGdata::SendEntArc(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {}
void TJGdata::SendEntText(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t mbs) {}
void TJGdata::SendEntPnt(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {}
void TJGdata::SendEntMark(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {}
void TJGdata::SendEntDim(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t tcol, int32_t mbs) {}
void TJGdata::SendEntSld2(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {}
void TJGdata::SendEntSld3(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {}
void TJGdata::SendEntSld4(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {}
void TJGdata::SendEntSldC(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {}
void TJGdata::SendEntSldE(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {}
void TJGdata::SendEntSldO(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {}
void TJGdata::SendEntSldG(int32_t idx, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {}

}  // namespace jw
