// A growable array with an explicit length, stored in blocks of 1000 so that
// growing never moves or copies the entries already stored.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "jw/Platform.h"

namespace jw {

template <class T>
class TJwwArray {
  static_assert(std::is_nothrow_default_constructible_v<T>, "blocks are built in place without unwinding");

 public:
  static constexpr int32_t kBlock = 1000;

  TJwwArray() = default;
  TJwwArray(const TJwwArray&) = delete;
  TJwwArray& operator=(const TJwwArray&) = delete;
  ~TJwwArray() { SetLength(0); }

  int32_t Length() const { return length_; }

  // Sets the length; new entries start value-initialised (zero, empty).
  void SetLength(int32_t n) {
    if (n < 0) n = 0;
    const size_t blocks = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
    while (blocks_.size() > blocks) ReleaseLastBlock();
    // Entries between the new and the old length are cleared when shrinking
    // inside a block, so that growing again yields zero-filled entries.
    for (int32_t i = n; i < length_ && static_cast<size_t>(i / kBlock) < blocks_.size(); ++i) (*this)[i] = T{};
    while (blocks_.size() < blocks) AddBlock();
    length_ = n;
  }

  // Makes index i valid, growing to whole blocks when it is not.
  void EnsureIndex(int32_t i) {
    if (i >= length_) SetLength(static_cast<int32_t>((static_cast<int64_t>(i) / kBlock + 1) * kBlock));
  }

  bool Valid(int32_t i) const { return i >= 0 && i < length_; }

  // A count kept beside the array, limited to the entries that really exist:
  // callers may write the public counts, and a count the array cannot back
  // must neither lead past its end nor away from its entries.
  int32_t Clamp(int32_t count) const { return count < 0 ? 0 : (count > length_ ? length_ : count); }

  T& operator[](int32_t i) { return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock]; }
  const T& operator[](int32_t i) const {
    return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock];
  }

 private:
  // Small arrays take their first blocks from the ordinary heap. Large ones
  // take the rest from slabs aligned for huge pages: filling a big store is
  // otherwise dominated by first-touch page faults.
  static constexpr size_t kOwnBlocks = 2;
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kBlockBytes = sizeof(T) * kBlock;
  static constexpr size_t kSlabBlocks = std::max<size_t>(1, (4 * kHugePage) / kBlockBytes);
  static constexpr size_t kSlabBytes = kSlabBlocks * kBlockBytes;
  static constexpr size_t kSlabAlign = std::max<size_t>(kHugePage, alignof(T));

  // Records of plain numbers whose empty value is all zero bytes are taken
  // from zeroed memory and never written before they are stored: the system
  // hands out fresh pages zeroed, so a block costs no memory until its
  // entries are used, and nothing is zeroed twice. Others are built in place.
  static constexpr bool kMaybeZero = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                                     (std::is_aggregate_v<T> || std::is_scalar_v<T>);
  static bool ZeroIsEmpty() {
    if constexpr (!kMaybeZero) {
      return false;
    } else {
      static const T empty{};  // static: its padding is zero too
      static const bool zero = [] {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &empty, sizeof(T));
        return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; });
      }();
      return zero;
    }
  }

  // Zeroed memory as operator new would give it: the new handler is asked
  // when there is none, and std::bad_alloc thrown when it has no answer.
  static void* AllocZeroed(size_t bytes) {
    for (;;) {
      if (void* p = std::calloc(bytes, 1)) return p;
      const std::new_handler handler = std::get_new_handler();
      if (handler == nullptr) throw std::bad_alloc();
      handler();
    }
  }

  struct Slab {
    void* raw;
    char* data;  // raw, aligned for huge pages
  };

  void AddBlock() {
    const bool zeroed = ZeroIsEmpty();
    const size_t b = blocks_.size();
    // Room in the lists first: a block allocated must never be lost to a
    // list that cannot take it.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * b + 4);
    if (slabs_.size() == slabs_.capacity()) slabs_.reserve(2 * slabs_.size() + 1);
    void* raw;
    if (b < kOwnBlocks) {
      raw = zeroed ? AllocZeroed(kBlockBytes) : ::operator new(kBlockBytes, std::align_val_t{alignof(T)});
    } else {
      const size_t s = (b - kOwnBlocks) / kSlabBlocks;
      if (s == slabs_.size()) {
        Slab slab;
        if (zeroed) {
          slab.raw = AllocZeroed(kSlabBytes + kSlabAlign);
          const auto at = reinterpret_cast<std::uintptr_t>(slab.raw);
          slab.data = static_cast<char*>(slab.raw) + ((kSlabAlign - at % kSlabAlign) % kSlabAlign);
        } else {
          slab.raw = ::operator new(kSlabBytes, std::align_val_t{kSlabAlign});
          slab.data = static_cast<char*>(slab.raw);
        }
        HintLargeBuffer(slab.data, kSlabBytes);
        slabs_.push_back(slab);
      }
      raw = slabs_[s].data + ((b - kOwnBlocks) % kSlabBlocks) * kBlockBytes;
    }
    T* block = static_cast<T*>(raw);
    if (!zeroed) std::uninitialized_value_construct_n(block, kBlock);
    blocks_.push_back(block);
  }

  void ReleaseLastBlock() {
    const bool zeroed = ZeroIsEmpty();
    const size_t b = blocks_.size() - 1;
    std::destroy_n(blocks_.back(), kBlock);
    if (b < kOwnBlocks) {
      if (zeroed)
        std::free(blocks_.back());
      else
        ::operator delete(blocks_.back(), std::align_val_t{alignof(T)});
    } else if ((b - kOwnBlocks) % kSlabBlocks == 0) {
      if (zeroed)
        std::free(slabs_.back().raw);
      else
        ::operator delete(slabs_.back().raw, std::align_val_t{kSlabAlign});
      slabs_.pop_back();
    }
    blocks_.pop_back();
  }

  std::vector<T*> blocks_;
  std::vector<Slab> slabs_;
  int32_t length_ = 0;
};

}  // namespace jw
