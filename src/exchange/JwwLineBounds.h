// Where lines and characters end in a block of the exchange file, in any
// of its encodings: how the loader cuts what it reads into whole lines,
// pieces of lines and pieces to decode.
#pragma once
#include <cstddef>
#include <string_view>

#include "jw/Platform.h"

namespace jw::detail {

// Bytes a code unit of the encoding takes.
std::size_t UnitSize(TextEncoding enc);

// The end of the whole lines in b, which starts at a line: just past its last
// line break. A CR as the very last unit may still get its LF, so it does
// not end a line yet.
std::size_t WholeLinesEnd(std::string_view b, TextEncoding enc);

// Where a piece of b that starts at pos ends: just after the first line
// break at or beyond pos + 1 MiB, so that pieces hold whole lines and a
// decoded piece stays small.
std::size_t PieceEnd(std::string_view b, std::size_t pos, TextEncoding enc);

// The last place at or before `to` (and after 0) where a character of b
// starts, so that the bytes before and after decode as the whole would: 0
// when there is none. In the ANSI code page a byte below 0x80 is never a
// lead byte, so a character always ends after it.
std::size_t CharacterStart(std::string_view b, std::size_t to, TextEncoding enc);

// The line breaks that follow one another from s[0]: the units they take,
// and in lines how many lines they end. A CR at the end of s ends its line,
// as s holds whole lines.
template <class Ch>
inline std::size_t BreakRun(const Ch* s, std::size_t len, std::size_t& lines) {
  std::size_t i = 0;
  while (i < len) {
    if (s[i] == '\n') {
      ++i;
    } else if (s[i] == '\r') {
      i += i + 1 < len && s[i + 1] == '\n' ? 2 : 1;
    } else {
      break;
    }
    ++lines;
  }
  return i;
}

}  // namespace jw::detail
