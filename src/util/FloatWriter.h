// FloatToText's text written straight into bytes, for writers that print
// many numbers: the common short decimals are printed here directly, every
// other number goes through FloatToText. Not installed.
#pragma once
#include <cstdint>

namespace jw {

// Writes u / 10^decimals (decimals 0 to 8) at p in ASCII, without trailing
// zeros after the point nor a point without digits after it, and returns
// past it. Needs 32 bytes of room at p.
char* PutFixed(char* p, uint64_t u, int decimals);

// Writes FloatToText(v) at p in ASCII and returns past it. Needs 32 bytes of
// room at p: it may write past the text it keeps.
char* PutFloatText(char* p, double v);

}  // namespace jw
