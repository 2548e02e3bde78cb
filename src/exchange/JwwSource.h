// The line an entity was read from, kept while a send that follows the load
// sends it: a number whose text prints as itself is copied from the line
// instead of printed again, which is most of the work of sending.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "jw/Numbers.h"

namespace jw::detail {

struct SourceLine {
  const char16_t* text = nullptr;                 // the fields one after another
  const uint32_t* ends = nullptr;                 // where each field ends in text
  const NumberResult<double>* numbers = nullptr;  // each field read as a real
  int32_t n = 0;
};

// The line of the entity being sent; set by the sender around each entity
// on its own thread.
extern thread_local const SourceLine* tSource;

// Whether PutFloatText gives back exactly these units for the value they
// read as: [-]digits[.digits] as the printer writes it, from 1e-4 to below
// 1e9 with up to six decimals, or a plain 0.
bool PrintsAsItself(const char16_t* s, std::size_t len);

// When the values are, bit for bit, the line's last fields, each read from
// a text that prints as itself: the first of those fields, and in length
// the units they take with a blank between each two. Else -1.
int32_t EchoFrom(const SourceLine& line, std::initializer_list<double> values, std::size_t& length);
// Those fields from first on, a blank between each two; returns their end.
char* PutEcho(char* p, const SourceLine& line, int32_t first);

}  // namespace jw::detail
