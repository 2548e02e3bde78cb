// The texts the numbers of a batch of entities were read from, for sending
// that batch back: a number whose field is the text FloatToText writes for
// its value (IsShortestText) is sent as that text, not printed again. What
// a value is sent as depends on the value alone, so a text is taken from
// any field of the entity's line with a value of the same bits; any other
// value is printed.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "exchange/JwwReaderInternal.h"
#include "util/FloatWriter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jw::detail {

class NumberTexts {
 public:
  // A line's fields in its batch, from the first read as a number (the
  // slots before it hold nothing of this line) up to n.
  struct Line {
    LineFields<const double, const uint8_t> fields{};
    uint32_t first = 0, n = 0;
  };

  // A new batch: what was kept goes.
  void Clear() {
    entities_.clear();
    sending_ = {};
    ++batch_;
  }
  // The line read next.
  void LineStarts(const Line& line) { line_ = line; }
  // The entity stored next comes from the line being read.
  void EntityStored() { entities_.push_back(line_); }

  // The line of the entity at position i of the batch's order list, while
  // the batch is kept; a position past those stored has none.
  struct Place {
    Line line;
    uint64_t batch;
  };
  Place At(std::size_t i) const { return {i < entities_.size() ? entities_[i] : Line{}, batch_}; }
  // That entity is sent next; one of a batch no longer kept has none.
  void Sending(const Place& at) {
    sending_ = at.batch == batch_ ? at.line : Line{};
    next_ = sending_.first;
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
  bool Match(uint32_t k, uint64_t bits) const {
    return sending_.fields.shortest[k] != 0 && std::bit_cast<uint64_t>(sending_.fields.numbers[k]) == bits;
  }

  // Mostly the entity's numbers are sent in the order they were read.
  char* Put(char* p, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const Line& l = sending_;
    uint32_t k = next_;
    if (k >= l.n || !Match(k, bits)) {
      for (k = l.first; k < l.n && !Match(k, bits); ++k) {
      }
      if (k == l.n) return PutFloatText(p, v);
    }
    next_ = k + 1;
    // A shortest text is at most 16 units, and 16 are readable from its
    // start (the batch's room has slack).
    const char16_t* const at = l.fields.text + l.fields.Begin(k);
    const uint32_t size = l.fields.ends[k] - l.fields.Begin(k);
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(a, b));
#else
    for (uint32_t i = 0; i < size; ++i) p[i] = static_cast<char>(at[i]);
#endif
    return p + size;
  }

  std::vector<Line> entities_;  // each stored entity's line
  Line line_;
  Line sending_;
  uint32_t next_ = 0;
  uint64_t batch_ = 0;
};

}  // namespace jw::detail
