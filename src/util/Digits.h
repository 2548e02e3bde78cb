// Decimal digits by table, for the number readers and printers: digits two
// at a time, and the powers of ten. Not installed.
#pragma once
#include <cstdint>
#include <cstring>

namespace jw::detail {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of v < 100 at p.
inline void PutDigitPair(char* p, uint64_t v) { std::memcpy(p, kDigitPairs + 2 * v, 2); }

// 10^0 to 10^19, every one that fits.
inline constexpr uint64_t kPow10[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u,
                                      1000000000u, 10000000000u, 100000000000u, 1000000000000u,
                                      10000000000000u, 100000000000000u, 1000000000000000u,
                                      10000000000000000u, 100000000000000000u, 1000000000000000000u,
                                      10000000000000000000u};

// 1e0 to 1e22: the powers of ten a double holds exactly.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace jw::detail
