// Not API: where TJwwArray's blocks of entries come from. May change in any
// release.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace jw::detail {

// The blocks of one array: all of one size and alignment, added and released
// last first. `zeroed`: the block comes as zero bytes and is never written
// before its entries are stored.
struct BlockShape {
  std::size_t bytes;
  std::size_t align;
  bool zeroed;
};

class BlockStore {
 public:
  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;

  // Memory for block b, the next one; std::bad_alloc when there is none.
  void* Add(const BlockShape& shape, std::size_t b);
  // Gives back block b, the last one.
  void Release(const BlockShape& shape, std::size_t b, void* block) noexcept;

 private:
  struct Slab {
    void* raw;
    char* data;  // raw, aligned for huge pages
  };
  std::vector<Slab> slabs_;
};

// Records of plain numbers whose empty value is all zero bytes can be taken
// from zeroed memory without being built.
template <class T>
bool ZeroIsEmpty() {
  if constexpr (!(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                  (std::is_aggregate_v<T> || std::is_scalar_v<T>))) {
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

}  // namespace jw::detail
