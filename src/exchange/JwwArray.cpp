// The blocks of TJwwArray (jw/detail/BlockStore.h). Small arrays take their
// first blocks from the ordinary heap. Large ones take the rest from slabs
// aligned for huge pages: filling a big store is otherwise dominated by
// first-touch page faults. Zeroed blocks come from calloc, and slabs straight
// from the system: fresh pages come zeroed, so a block costs no memory until
// its entries are used, nothing is zeroed twice (calloc would clear a slab
// the heap had kept from before), and a slab never takes the heap's room,
// where aligning it would leave part of a huge page unused.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "jw/detail/BlockStore.h"
#include "jw/Platform.h"
#include "platform/Pages.h"

namespace jw::detail {

namespace {

// 8000 entries of a kind: past that, the heap's small pages cost more in
// faults than a slab's first huge page costs in memory.
constexpr std::size_t kOwnBlocks = 8;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t SlabBlocks(const BlockShape& s) { return std::max<std::size_t>(1, (4 * kHugePage) / s.bytes); }
std::size_t SlabAlign(const BlockShape& s) { return std::max(kHugePage, s.align); }
// A slab's bytes, up to whole huge pages: a tail short of one would be
// faulted in a small page at a time.
std::size_t SlabBytes(const BlockShape& s) {
  const std::size_t bytes = SlabBlocks(s) * s.bytes;
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Zeroed memory as operator new would give it: the new handler is asked
// when there is none, and std::bad_alloc thrown when it has no answer.
void* AllocZeroed(std::size_t bytes) {
  for (;;) {
    if (void* p = std::calloc(bytes, 1)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Zeroed pages from the system, as AllocZeroed asks the new handler.
void* MapZeroed(std::size_t bytes) {
  for (;;) {
    if (void* p = MapZeroedPages(bytes)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* BlockStore::Add(const BlockShape& shape, std::size_t b) {
  if (b < kOwnBlocks)
    return shape.zeroed ? AllocZeroed(shape.bytes) : ::operator new(shape.bytes, std::align_val_t{shape.align});
  const std::size_t perSlab = SlabBlocks(shape);
  const std::size_t s = (b - kOwnBlocks) / perSlab;
  if (s == slabs_.size()) {
    slabs_.reserve(slabs_.size() + 1);
    const std::size_t bytes = SlabBytes(shape);
    const std::size_t align = SlabAlign(shape);
    Slab slab;
    slab.raw = MapZeroed(bytes + align);
    const auto at = reinterpret_cast<std::uintptr_t>(slab.raw);
    slab.data = static_cast<char*>(slab.raw) + ((align - at % align) % align);
    HintLargeBuffer(slab.data, bytes);
    slabs_.push_back(slab);
  }
  return slabs_[s].data + ((b - kOwnBlocks) % perSlab) * shape.bytes;
}

void BlockStore::Release(const BlockShape& shape, std::size_t b, void* block) noexcept {
  if (b < kOwnBlocks) {
    if (shape.zeroed)
      std::free(block);
    else
      ::operator delete(block, std::align_val_t{shape.align});
  } else if ((b - kOwnBlocks) % SlabBlocks(shape) == 0) {
    UnmapPages(slabs_.back().raw, SlabBytes(shape) + SlabAlign(shape));
    slabs_.pop_back();
  }
}

}  // namespace jw::detail
