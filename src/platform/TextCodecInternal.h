// Pieces shared by the portable codec and the two OS implementations (the
// rest, which the UTF-8 codec uses too, is in util/CodecSupport.h).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "util/CodecSupport.h"
#include "util/Utf.h"

namespace jw::detail {

// The end of a run of non-ASCII characters that starts at p, in a code page
// whose lead bytes isLead tells, trail bytes included: the run stops at stop,
// or one byte past it to finish a character, but never beyond end. Short
// ASCII gaps (a blank between two words) are bridged so that mixed text goes
// to the converter in one call.
template <class IsLead>
const unsigned char* NonAsciiRunEnd(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                    IsLead isLead) {
  for (;;) {
    while (p < stop && *p >= 0x80) p += (isLead(*p) && end - p >= 2) ? 2 : 1;
    const unsigned char* q = p;
    const unsigned char* const limit = stop - q > 8 ? q + 8 : stop;
    while (q < limit && *q < 0x80) ++q;
    if (q >= limit) return p;
    p = q;
  }
}

// The same for code units on the way out, up to stop.
inline const char16_t* NonAsciiRunEnd(const char16_t* p, const char16_t* stop) {
  for (;;) {
    while (p < stop && *p >= 0x80) ++p;
    const char16_t* q = p;
    const char16_t* const limit = stop - q > 8 ? q + 8 : stop;
    while (q < limit && *q < 0x80) ++q;
    if (q >= limit) return p;
    p = q;
  }
}

// Reserves room for n more elements; a large buffer gets huge pages.
template <class String>
void ReserveMore(String& s, std::size_t n) {
  s.reserve(s.size() + n);
  const std::size_t bytes = s.capacity() * sizeof(typename String::value_type);
  if (bytes >= (std::size_t{4} << 20)) HintLargeBuffer(s.data(), bytes);
}

// How many code units of text are not ASCII: sizes the output buffers.
inline std::size_t CountNonAscii(std::u16string_view text) {
  std::size_t n = 0;
  for (const char16_t c : text) n += c >= 0x80;
  return n;
}

// The ANSI code page, implemented per OS. Decoding appends to out and never
// fails; undecodable bytes become U+FFFD.
void AppendAnsiDecoded(std::u16string& out, std::string_view bytes);

}  // namespace jw::detail
