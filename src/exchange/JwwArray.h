// A growable array with an explicit length, stored in blocks of 1000 so that
// growing never moves or copies the entries already stored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace jw {

template <class T>
class TJwwArray {
 public:
  static constexpr int32_t kBlock = 1000;

  int32_t Length() const { return length_; }

  // Sets the length; new entries start value-initialised (zero, empty).
  void SetLength(int32_t n) {
    if (n < 0) n = 0;
    const size_t blocks = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
    if (blocks < blocks_.size()) blocks_.resize(blocks);
    // Entries between the new and the old length are cleared when shrinking
    // inside a block, so that growing again yields zero-filled entries.
    for (int32_t i = n; i < length_ && static_cast<size_t>(i / kBlock) < blocks_.size(); ++i)
      (*this)[i] = T{};
    while (blocks_.size() < blocks) blocks_.push_back(std::make_unique<T[]>(kBlock));
    length_ = n;
  }

  // Makes index i valid, growing to whole blocks when it is not.
  void EnsureIndex(int32_t i) {
    if (i >= length_) SetLength(static_cast<int32_t>((static_cast<int64_t>(i) / kBlock + 1) * kBlock));
  }

  bool Valid(int32_t i) const { return i >= 0 && i < length_; }

  T& operator[](int32_t i) { return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock]; }
  const T& operator[](int32_t i) const {
    return blocks_[static_cast<size_t>(i) / kBlock][static_cast<size_t>(i) % kBlock];
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  int32_t length_ = 0;
};

}  // namespace jw
