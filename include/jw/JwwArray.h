// A growable array with an explicit length, stored in blocks of 1000 so that
// growing never moves or copies the entries already stored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "jw/detail/BlockStore.h"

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

  [[nodiscard]] int32_t Length() const noexcept { return length_; }

  // Sets the length; new entries start value-initialised (zero, empty).
  // False when memory runs out, with nothing changed; shrinking never fails.
  // (Not [[nodiscard]]: SetLength(0) and other shrinks are common, and
  // cannot fail. Check the result whenever the array may grow.)
  bool SetLength(int32_t n) noexcept {
    if (n < 0) n = 0;
    const size_t blocks = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
    while (blocks_.size() > blocks) ReleaseLastBlock();
    // Entries between the new and the old length are cleared when shrinking
    // inside a block, so that growing again yields zero-filled entries.
    for (int32_t i = n; i < length_ && static_cast<size_t>(i / kBlock) < blocks_.size(); ++i) (*this)[i] = T{};
    const size_t had = blocks_.size();
    try {
      while (blocks_.size() < blocks) AddBlock();
    } catch (...) {
      while (blocks_.size() > had) ReleaseLastBlock();
      return false;
    }
    length_ = n;
    return true;
  }

  // Makes index i valid, growing to whole blocks when it is not; false as
  // SetLength.
  [[nodiscard]] bool EnsureIndex(int32_t i) noexcept {
    return i < length_ || SetLength(static_cast<int32_t>((static_cast<int64_t>(i) / kBlock + 1) * kBlock));
  }

  [[nodiscard]] bool Valid(int32_t i) const noexcept { return i >= 0 && i < length_; }

  // A count kept beside the array, limited to the entries that really exist:
  // callers may write the public counts, and a count the array cannot back
  // must neither lead past its end nor away from its entries.
  [[nodiscard]] int32_t Clamp(int32_t count) const noexcept { return count < 0 ? 0 : (count > length_ ? length_ : count); }

  T& operator[](int32_t i) noexcept { return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock]; }
  const T& operator[](int32_t i) const noexcept {
    return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock];
  }

 private:
  static detail::BlockShape Shape() {
    return {sizeof(T) * kBlock, alignof(T), detail::ZeroIsEmpty<T>()};
  }

  void AddBlock() {
    const detail::BlockShape shape = Shape();
    // Room in the list first: a block allocated must never be lost to a list
    // that cannot take it.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 4);
    T* block = static_cast<T*>(store_.Add(shape, blocks_.size()));
    if (!shape.zeroed) std::uninitialized_value_construct_n(block, kBlock);
    blocks_.push_back(block);
  }

  void ReleaseLastBlock() {
    std::destroy_n(blocks_.back(), kBlock);
    store_.Release(Shape(), blocks_.size() - 1, blocks_.back());
    blocks_.pop_back();
  }

  std::vector<T*> blocks_;
  detail::BlockStore store_;
  int32_t length_ = 0;
};

}  // namespace jw
