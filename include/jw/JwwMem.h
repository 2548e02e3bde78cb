// The command buffer t_Mem: the answer's lines in the order the commands
// appended them, one entry per line (a text command's head and its text are
// two entries). Only TJGdata appends; readers see it as "entry i".
#pragma once
#include <cstdint>
#include <string>

#include "jw/detail/MemText.h"

namespace jw {

class TJGdata;

class TJwwMemBuffer {
 public:
  static constexpr int32_t kBlock = detail::MemText::kBlock;

  TJwwMemBuffer() = default;
  TJwwMemBuffer(const TJwwMemBuffer&) = delete;
  TJwwMemBuffer& operator=(const TJwwMemBuffer&) = delete;

  // Entries the buffer has room for; it grows in blocks of 1000 with the
  // count t_MemN, which says how many of them the answer holds.
  [[nodiscard]] int32_t Length() const noexcept { return text_.Length(); }
  [[nodiscard]] bool Valid(int32_t i) const noexcept { return i >= 0 && i < text_.Length(); }
  // Entry i as it was appended; empty for one never written, for any index
  // outside the buffer, and when memory runs out.
  std::u16string operator[](int32_t i) const { return text_.Entry(i); }

 private:
  friend class TJGdata;
  detail::MemText text_;
};

}  // namespace jw
