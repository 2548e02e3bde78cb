// The texts the numbers of a batch of entities were read from, for sending
// that batch back: a number whose field is the text FloatToText writes for
// its value (IsShortestText) is sent as that text, not printed again. What
// a value is sent as depends on the value alone, so a text is taken only
// for a value of the same bits; any other value is printed.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "util/FloatWriter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jw::detail {

class NumberTexts {
 public:
  // The numbers each stored entity is sent with are among the 8 read from
  // the line it was read from, from the first.
  static constexpr std::size_t kReach = 8;

  // A new batch: what was kept goes.
  void Clear() {
    read_.clear();
    entities_.clear();
    from_ = until_ = 0;
    ++batch_;
  }
  // A line is read next; then a number, v, from its shortest text.
  void LineStarts() { line_ = static_cast<uint32_t>(read_.size()); }
  void Read(double v, std::u16string_view text) {
    read_.push_back({std::bit_cast<uint64_t>(v), text.data(), static_cast<uint32_t>(text.size())});
  }
  // The entity stored next comes from the line being read.
  void EntityStored() { entities_.push_back(line_); }

  // Where the texts of the entity at position i of the batch's order list
  // are, while the batch is kept; a position past those stored has none.
  struct Place {
    std::size_t from, until;
    uint64_t batch;
  };
  Place At(std::size_t i) const {
    const std::size_t from = i < entities_.size() ? entities_[i] : read_.size();
    return {from, from + kReach < read_.size() ? from + kReach : read_.size(), batch_};
  }
  // That entity is sent next; one of a batch no longer kept has none.
  void Sending(const Place& at) {
    const bool kept = at.batch == batch_;
    from_ = next_ = kept ? at.from : 0;
    until_ = kept ? at.until : 0;
  }

  // PutNumbers: the values separated by single blanks. Needs 16 bytes of
  // room for each, as PutFloatText does.
  char* Put(char* p, std::initializer_list<double> values) {
    bool first = true;
    for (const double v : values) {
      if (!first) *p++ = ' ';
      first = false;
      p = Put(p, v);
    }
    return p;
  }

 private:
  struct Text {
    uint64_t bits;
    const char16_t* at;  // with 16 units readable (the batch's room has slack)
    uint32_t size;       // at most 16
  };

  // Mostly the entity's numbers are sent in the order they were read.
  char* Put(char* p, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    std::size_t k = next_;
    if (k >= until_ || read_[k].bits != bits) {
      for (k = from_; k < until_ && read_[k].bits != bits; ++k) {
      }
      if (k == until_) return PutFloatText(p, v);
    }
    next_ = k + 1;
    const Text& t = read_[k];
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(a, b));
#else
    for (uint32_t i = 0; i < t.size; ++i) p[i] = static_cast<char>(t.at[i]);
#endif
    return p + t.size;
  }

  std::vector<Text> read_;
  std::vector<uint32_t> entities_;  // each stored entity's first number in read_
  uint32_t line_ = 0;
  std::size_t from_ = 0, until_ = 0, next_ = 0;
  uint64_t batch_ = 0;
};

}  // namespace jw::detail
