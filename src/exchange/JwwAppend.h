// How an entry enters an array, and an entity the store, for the reader and
// the A_ appends alike (not part of the public interface).
#pragma once
#include <cstdint>
#include <new>

#include "exchange/JwwSteps.h"
#include "exchange/JwwStream.h"

namespace jw {

// Growth inside a command: out of memory unwinds to the command's guard.
template <class T>
void GrowTo(TJwwArray<T>& arr, int32_t length) {
  if (!arr.SetLength(length)) throw std::bad_alloc();
}

template <class T>
int32_t TJGdata::Steps::Grow(TJGdata& g, TJwwArray<T>& arr, int32_t& count) {
  if (count < 0) count = 0;  // a caller may have written a public count
  ++count;
  if (count % 1000 == 1 && !(g.stream_ && g.stream_->batchStore && arr.Length() >= count + 999))
    GrowTo(arr, count + 999);
  if (!arr.EnsureIndex(count - 1)) throw std::bad_alloc();
  return count - 1;
}

// The order-list entry, the array slot and the working attributes of one new
// entity. Counts a caller may have written are first brought within the
// arrays' real lengths: the order-list entry and the array slot then agree,
// and S_EntAll finds the entity where it was stored.
template <class T>
T& TJGdata::Steps::AppendEntity(TJGdata& g, TJwwArray<T>& arr, int32_t& count, int32_t kind) {
  g.EntN = g.EntNo.Clamp(g.EntN);
  count = arr.Clamp(count);
  Steps::AddEntNo(g, kind, count);
  T* slot;
  try {
    slot = &arr[Steps::Grow(g, arr, count)];
  } catch (...) {
    --g.EntN;  // no order-list entry without its entity
    throw;
  }
  T& e = *slot;
  Steps::GetWorkAttr(g, e.att);
  return e;
}

}  // namespace jw
