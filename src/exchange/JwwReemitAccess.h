// Entry points into the private emitters, for the bulk re-emission and for
// tests that replay the emitters one by one.
#pragma once
#include <cstdint>

#include "jw/JwwGaibu.h"

namespace jw {

// The eight overrides of S_EntAll and S_EntAllp, in their argument order.
struct TJwwOverrides {
  int32_t lgrp = -1, lay = -1, col = -1, ltp = -1, wid = -1, tcol = -1, mbs = -1, scol = 0;
};

struct TJwwReemitAccess {
  // Sends the entity of one order-list entry through the emitter of its kind;
  // blocks, unknown kinds and entries pointing past their array send nothing.
  static void Dispatch(TJGdata& g, const TJwwEntNo& en, const TJwwOverrides& o);
  static void SendEntLineP(TJGdata& g, int32_t idx, int32_t pos, int32_t& crv, const TJwwOverrides& o);
  // A curve's line within its polyline, when the caller knows whether
  // another line of the curve follows.
  static void SendCurveLine(TJGdata& g, const TJwwEntLine& e, bool continues, int32_t& crv, const TJwwOverrides& o);
};

}  // namespace jw
