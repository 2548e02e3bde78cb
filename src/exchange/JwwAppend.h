// How an entity enters the store, for the reader and the A_ appends alike
// (not part of the public interface).
#pragma once
#include <cstdint>

#include "jw/JwwGaibu.h"

namespace jw {

// The order-list entry, the array slot and the working attributes of one new
// entity. Counts a caller may have written are first brought within the
// arrays' real lengths: the order-list entry and the array slot then agree,
// and S_EntAll finds the entity where it was stored.
template <class T>
T& TJGdata::AppendEntity(TJwwArray<T>& arr, int32_t& count, int32_t kind) {
  EntN = EntNo.Clamp(EntN);
  count = arr.Clamp(count);
  AddEntNo(kind, count);
  T* slot;
  try {
    slot = &arr[Grow(arr, count)];
  } catch (...) {
    --EntN;  // no order-list entry without its entity
    throw;
  }
  T& e = *slot;
  GetWorkAttr(e.att);
  return e;
}

}  // namespace jw
