// FloatToText's text written straight into bytes, for writers that print
// many numbers: the common short decimals are printed here directly, every
// other number goes through FloatToText. Not installed.
#pragma once

namespace jw {

// Writes FloatToText(v) at p in ASCII and returns past it. Needs 32 bytes of
// room at p: it may write past the text it keeps.
char* PutFloatText(char* p, double v);

}  // namespace jw
