// The entity arrays of TJGdata, walked in one place: whatever must be done
// to every kind (emptied, clamped, forgotten, written out) goes through here,
// so that a kind added to the store is added once.
#pragma once
#include <cstdint>

#include "jw/JwwGaibu.h"

namespace jw {

// f(array, count, kind) for each entity array with its count field and its
// kind code (TJwwEntNo::yn), in the order of the kind codes. The dimension
// line being read (EntSunLine) is no array and is not visited.
template <class G, class F>
void ForEachEntityArray(G& g, F&& f) {
  f(g.EntLine, g.EntLineN, kEntLine);
  f(g.EntCirc, g.EntCircN, kEntCirc);
  f(g.EntArc, g.EntArcN, kEntArc);
  f(g.EntText, g.EntTextN, kEntText);
  f(g.EntPnt, g.EntPntN, kEntPnt);
  f(g.EntMark, g.EntMarkN, kEntMark);
  f(g.EntDim, g.EntDimN, kEntDim);
  f(g.EntBlk, g.EntBlkN, kEntBlk);
  f(g.EntSld2, g.EntSld2N, kEntSld2);
  f(g.EntSld3, g.EntSld3N, kEntSld3);
  f(g.EntSld4, g.EntSld4N, kEntSld4);
  f(g.EntSldC, g.EntSldCN, kEntSldC);
  f(g.EntSldE, g.EntSldEN, kEntSldE);
  f(g.EntSldO, g.EntSldON, kEntSldO);
  f(g.EntSldG, g.EntSldGN, kEntSldG);
}

}  // namespace jw
