// The selection as typed entities, in the host's order.
#include <cstdint>

#include "jw/Command.h"

namespace jw {

namespace {

// Only the first count entries of an array are entities; the array may
// have room beyond them, and a public count may claim more than it holds.
template <class Array>
const void* Pick(const Array& array, int32_t count, int32_t i) noexcept {
  return i >= 0 && i < array.Clamp(count) ? &array[i] : nullptr;
}

const void* RecordOf(const TJGdata& g, const TJwwEntNo& e) noexcept {
  switch (e.yn) {
    case kEntLine: return Pick(g.EntLine, g.EntLineN, e.no);
    case kEntCirc: return Pick(g.EntCirc, g.EntCircN, e.no);
    case kEntArc: return Pick(g.EntArc, g.EntArcN, e.no);
    case kEntText: return Pick(g.EntText, g.EntTextN, e.no);
    case kEntPnt: return Pick(g.EntPnt, g.EntPntN, e.no);
    case kEntMark: return Pick(g.EntMark, g.EntMarkN, e.no);
    case kEntDim: return Pick(g.EntDim, g.EntDimN, e.no);
    case kEntBlk: return Pick(g.EntBlk, g.EntBlkN, e.no);
    case kEntSld2: return Pick(g.EntSld2, g.EntSld2N, e.no);
    case kEntSld3: return Pick(g.EntSld3, g.EntSld3N, e.no);
    case kEntSld4: return Pick(g.EntSld4, g.EntSld4N, e.no);
    case kEntSldC: return Pick(g.EntSldC, g.EntSldCN, e.no);
    case kEntSldE: return Pick(g.EntSldE, g.EntSldEN, e.no);
    case kEntSldO: return Pick(g.EntSldO, g.EntSldON, e.no);
    case kEntSldG: return Pick(g.EntSldG, g.EntSldGN, e.no);
    default: return nullptr;
  }
}

}  // namespace

const TJwwEntAttr& Entity::Attributes() const noexcept {
  // Every record starts with its attributes, but only a switch says so
  // without leaning on the layout.
  switch (kind_) {
    case kEntLine: return Line()->att;
    case kEntCirc: return Circle()->att;
    case kEntArc: return Arc()->att;
    case kEntText: return Text()->att;
    case kEntPnt: return Point()->att;
    case kEntMark: return Mark()->att;
    case kEntDim: return Dimension()->att;
    case kEntBlk: return Block()->att;
    case kEntSld2: return Solid2()->att;
    case kEntSld3: return Solid3()->att;
    case kEntSld4: return Solid4()->att;
    case kEntSldC: return SolidC()->att;
    case kEntSldE: return SolidE()->att;
    case kEntSldO: return SolidO()->att;
    case kEntSldG: return SolidG()->att;
    default: {
      static const TJwwEntAttr none{};
      return none;
    }
  }
}

int32_t Selection::End(const TJGdata& g) noexcept { return g.EntNo.Clamp(g.EntN); }

int32_t Selection::Seek(const TJGdata& g, int32_t i, int32_t kind) noexcept {
  const int32_t end = End(g);
  for (; i < end; ++i) {
    const TJwwEntNo& e = g.EntNo[i];
    if ((kind == 0 || e.yn == kind) && RecordOf(g, e) != nullptr) return i;
  }
  return end;
}

const void* Selection::RecordAt(const TJGdata& g, int32_t i) noexcept { return RecordOf(g, g.EntNo[i]); }

Entity Selection::EntityAt(const TJGdata& g, int32_t i) noexcept { return Entity(g.EntNo[i].yn, RecordAt(g, i)); }

}  // namespace jw
